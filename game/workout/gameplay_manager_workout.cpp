/*
 * Keeps the game manager reference and the list of unlocked zones, along with a start flag that
 * Init raises and ZoneUnlocked lowers. Init and ChangeWorldFans replace the whole list, while
 * ZoneUnlocked appends to it. The remaining handlers accept their calls without changing this
 * state.
 */
#include "game/workout/gameplay_manager_workout.hpp"

#include <utility>

#include "game/gamemanager/idle_game_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

TV_TYPE(GameplayManagerWorkOut, platform::Behaviour, "Tarvolin")
TV_TYPE_END

GameplayManagerWorkOut::GameplayManagerWorkOut() = default;
GameplayManagerWorkOut::~GameplayManagerWorkOut() = default;

void GameplayManagerWorkOut::Init(IdleGameManager& gm, std::vector<std::int32_t> unlockedZones, std::int32_t zone) {
  (void)zone;
  start = true;
  idleGameManager = &gm;
  allUnlockedZones = std::move(unlockedZones);
}

void GameplayManagerWorkOut::ChangeWorldFans(std::int32_t world, std::vector<std::int32_t> unlockedZones) {
  (void)world;
  allUnlockedZones = std::move(unlockedZones);
}

void GameplayManagerWorkOut::ApplySkin(const SkinData& skinData) { (void)skinData; }

void GameplayManagerWorkOut::ZoneUnlocked(std::int32_t station) {
  start = false;
  // Stations count one below zones, so station 2 adds zone 3. The number is appended even if the
  // list already holds it.
  allUnlockedZones.push_back(station + 1);
}

void GameplayManagerWorkOut::LoadBurden(std::int32_t station, std::int32_t level) {
  (void)station;
  (void)level;
}

void GameplayManagerWorkOut::SetSpeed() {}

void GameplayManagerWorkOut::IncrementFans(std::int32_t station) { (void)station; }

void GameplayManagerWorkOut::LevelledUp() { RefreshZoneUnlock(); }

void GameplayManagerWorkOut::RefreshZoneUnlock() {}

void GameplayManagerWorkOut::ShowAdvertReward(RewardType rewardType) { (void)rewardType; }

void GameplayManagerWorkOut::SteroidModeController_SteroidModeOver() {}

}  // namespace tv::game
