/*
 * Adds the three HUD component classes to the type registry that the caller passes in, one call
 * each.
 */
#include "game/hud/register_hud_types.hpp"

#include "game/hud/advert_ui_controller.hpp"
#include "game/hud/transition_controller.hpp"
#include "game/hud/ui_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterHudTypes(platform::TypeRegistry& r) {
  r.Add<UiController>();
  r.Add<AdvertUiController>();
  r.Add<TransitionController>();
}

}  // namespace tv::game
