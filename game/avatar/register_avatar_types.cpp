/*
 * Adds the reflected types of the avatar, burden, companion and ropes to the type registry. A new
 * reflected type in this group needs its own Add call here.
 */
#include "game/avatar/register_avatar_types.hpp"

#include "game/avatar/burden.hpp"
#include "game/avatar/burden_controller.hpp"
#include "game/avatar/burdens_for_zone.hpp"
#include "game/avatar/companion_controller.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/avatar/rope_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterAvatarTypes(platform::TypeRegistry& r) {
  r.Add<PlayerAvatarController>();
  r.Add<Burden>();
  r.Add<BurdenController>();
  r.Add<CompanionController>();
  r.Add<RopeController>();
  r.Add<BurdensForZone>();
}

}  // namespace tv::game
