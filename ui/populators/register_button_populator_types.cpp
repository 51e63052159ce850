/*
 * Adds the button, switch, text entry and interactable populators to the caller's registry, along
 * with the nested records and enums that two of them declare.
 */
#include "ui/populators/register_button_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/button_anti_populator.hpp"
#include "ui/populators/button_populator.hpp"
#include "ui/populators/button_switch_populator.hpp"
#include "ui/populators/button_text_entry_populator.hpp"
#include "ui/populators/button_url_populator.hpp"
#include "ui/populators/interactable_populator.hpp"

namespace tv::ui::populators {

void RegisterButtonPopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiFeedbackPopulator>();
  // The three nested reference records go in ahead of the populator that declares them.
  r.Add<UiInteractablePopulator::ImageReference>();
  r.Add<UiInteractablePopulator::LegacyImageReference>();
  r.Add<UiInteractablePopulator::TextReference>();
  // The inner Add runs first and its result is AddEnum's argument, so the class is registered
  // before its nested enum.
  r.AddEnum<UiInteractablePopulator::ImageChangeFlags>(r.Add<UiInteractablePopulator>());
  r.AddEnum<UiButtonPopulator::ClickState>(r.Add<UiButtonPopulator>());
  r.Add<UiButtonDraggablePopulator>();
  r.Add<UiAntiButtonPopulator>();
  r.Add<UiSwitchPopulator>();
  r.Add<UiUrlButtonPopulator>();
  r.Add<UiTextEntryButtonPopulatorBase>();
  r.Add<UiTextEntryButtonPopulator>();
  r.Add<UiEmailEntryButtonPopulator>();
}

}  // namespace tv::ui::populators
