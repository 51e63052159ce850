// The workout scene's controller: the game manager finds it after
// "WorkoutScene" has loaded, calls Init and drives it from the economy's
// events. The stations, characters and their effects join it later; for now
// it keeps what the game manager hands it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"

namespace tv::game {

class IdleGameManager;
class SkinData;

class GameplayManagerWorkOut : public platform::Behaviour {
  TV_REFLECTABLE(GameplayManagerWorkOut);

 public:
  using RewardType = tmpl::MetaDataStorageIdleRewardOpportunity::Type;

  GameplayManagerWorkOut();
  ~GameplayManagerWorkOut() override;

  // Set by Init.
  platform::Ref<IdleGameManager> idleGameManager;
  // Zone numbers with a character in the scene (zone 0 may be among them and is skipped).
  std::vector<std::int32_t> allUnlockedZones;
  // From Init until the first station unlock or burden change after a Product upgrade.
  bool start = false;

  // `zone` is the zone the scene was loaded for (1 to 3).
  virtual void Init(IdleGameManager& gm, std::vector<std::int32_t> unlockedZones, std::int32_t zone);
  virtual void ChangeWorldFans(std::int32_t world, std::vector<std::int32_t> unlockedZones);
  virtual void ApplySkin(const SkinData& skinData);
  // `station` is the zone number - 1 throughout.
  virtual void ZoneUnlocked(std::int32_t station);
  virtual void LoadBurden(std::int32_t station, std::int32_t level);
  virtual void SetSpeed();
  virtual void IncrementFans(std::int32_t station);
  virtual void LevelledUp();
  virtual void RefreshZoneUnlock();
  virtual void ShowAdvertReward(RewardType rewardType);
  virtual void SteroidModeController_SteroidModeOver();
};

}  // namespace tv::game
