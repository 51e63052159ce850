/*
 * Adds the toggle, slider and input field types to the caller's registry, one line for each.
 */
#include "ui/populators/register_toggle_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/input_field_populator.hpp"
#include "ui/populators/slider_populator.hpp"
#include "ui/populators/toggle_populators.hpp"

namespace tv::ui::populators {

void RegisterTogglePopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiTogglePopulator>();
  r.Add<UiToggleGroupPopulator>();
  r.Add<UiSliderPopulator>();
  // Not a populator itself; it is added just before UiInputPopulator.
  r.Add<UiInputNotification>();
  r.Add<UiInputPopulator>();
}

}  // namespace tv::ui::populators
