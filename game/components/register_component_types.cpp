/*
 * Adds the small scene components to the type registry, along with AbTestMenuData, the record type
 * that AbTestController holds in a list.
 */
#include "game/components/register_component_types.hpp"

#include "game/components/ab_test_controller.hpp"
#include "game/components/sliding_ui_hack.hpp"
#include "game/components/touch_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterComponentTypes(platform::TypeRegistry& r) {
  r.Add<AbTestMenuData>();
  r.Add<AbTestController>();
  r.Add<SlidingUiHack>();
  r.Add<TouchController>();
}

}  // namespace tv::game
