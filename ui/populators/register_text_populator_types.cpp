/*
 * Adds the text populators and two display mode enums to the caller's registry.
 */
#include "ui/populators/register_text_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/text_populators.hpp"

namespace tv::ui::populators {

void RegisterTextPopulatorTypes(platform::TypeRegistry& r) {
  // A nested enum takes its class's Add result; the free enum below takes a name string.
  r.AddEnum<UiTextPopulatorCommon::DisplayMode>(r.Add<UiTextPopulatorCommon>());
  r.AddEnum<RichTextDisplayMode>("Tarvolin.UI");
  r.Add<UiTextPopulator>();
  r.Add<UiRichTextPopulator>();
  r.Add<UiRawTextPopulator>();
  r.Add<UiRawRichTextPopulator>();
  r.Add<UiTypewriteTextPopulator>();
  r.Add<Ui3dTextPopulator>();
}

}  // namespace tv::ui::populators
