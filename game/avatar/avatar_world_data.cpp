// The operations that read the world's and the skin's authored records.
#include "game/avatar/burden.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/world/tile.hpp"
#include "game/world/world_data.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::game {

void Burden::LoadBurden(int level, const WorldData& worldData) {
  DropModel();
  // Throws, naming the world and the level, when the world has no such burden.
  PlaceModel(worldData.BurdenTemplate(level));
}

void PlayerAvatarController::RaycastForCrossRoad(platform::Transform& hit) {
  CrossRoadTile* tile = hit.sceneObject().GetComponentInParent<CrossRoadTile>(true);
  if (!tile || currentCrossRoadTile.get() == tile) return;
  currentCrossRoadTile = tile;
  doCrossRoad();
}

void PlayerAvatarController::ApplySkin(const SkinData& skinData) {
  (void)skinData;
  throw NotSupportedException("Skins apply once the skin records exist.");
}

}  // namespace tv::game
