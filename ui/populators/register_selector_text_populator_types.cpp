/*
 * Adds the selector text populators to the caller's registry, each one preceded by its nested
 * ConcreteState.
 */
#include "ui/populators/register_selector_text_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/selector_text_populators.hpp"

namespace tv::ui::populators {

void RegisterSelectorTextPopulatorTypes(platform::TypeRegistry& r) {
  // This enum is not nested in a class, so AddEnum gets a name string instead of the result of an
  // Add.
  r.AddEnum<SelectorRichTextDisplayMode>("Tarvolin.UI");
  r.Add<UiSelectorPopulatorText::ConcreteState>();
  r.Add<UiSelectorPopulatorText>();
  r.Add<UiSelectorPopulatorRawText::ConcreteState>();
  r.Add<UiSelectorPopulatorRawText>();
  r.Add<UiSelectorPopulatorRichText::ConcreteState>();
  r.Add<UiSelectorPopulatorRichText>();
  r.Add<UiSelectorPopulatorRawRichText::ConcreteState>();
  r.Add<UiSelectorPopulatorRawRichText>();
}

}  // namespace tv::ui::populators
