// The operations that read the world's and the skin's authored records.
#include "game/avatar/burden.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "platform/core/errors.hpp"

namespace tv::game {

void Burden::LoadBurden(int level, const WorldData& worldData) {
  (void)level;
  (void)worldData;
  throw NotSupportedException("Burdens load from world data once the world records exist.");
}

void PlayerAvatarController::ApplySkin(const SkinData& skinData) {
  (void)skinData;
  throw NotSupportedException("Skins apply once the skin records exist.");
}

}  // namespace tv::game
