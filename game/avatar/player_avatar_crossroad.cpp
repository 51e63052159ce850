#include "game/avatar/player_avatar_controller.hpp"

#include "platform/engine/transform.hpp"

namespace tv::game {

void PlayerAvatarController::RaycastForCrossRoad(platform::Transform& hit) {
  // Crossroad tiles are not on the road yet.
  (void)hit;
}

}  // namespace tv::game
