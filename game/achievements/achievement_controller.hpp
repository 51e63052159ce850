// Four running totals of the player's activity on the road, kept in the
// preference store under the record's id followed by "amount" and saved at
// once on every write. The road's controller counts; the achievements menu
// shows the totals.
#pragma once

#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class Sprite;
}

namespace tv::game {

class AchievementData {
  TV_REFLECTABLE(AchievementData);

 public:
  // The ids the counters recognise (compared exactly).
  static constexpr const char* Distance = "Distance";
  static constexpr const char* FansPassed = "FansPassed";
  static constexpr const char* MoneyEarned = "MoneyEarned";
  static constexpr const char* UpgradesPurchased = "UpgradesPurchased";

  std::string achievementId;
  platform::AssetRef<platform::Sprite> achievementSprite;
  std::string achievementPrefix;
  std::string achievementSuffix;

  // The stored total, 0 when absent.
  float AchievementAmount() const;
  // Stores the total and saves the store at once.
  void SetAchievementAmount(float amount) const;
  const std::string& AmountKey() const;

 private:
  // Built on first use, so that counting every frame allocates nothing.
  mutable std::string amountKey_;
};

class AchievementController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(AchievementController);

 public:
  AchievementController();
  ~AchievementController() override;

  // Authored, in menu order.
  std::vector<AchievementData> achievements;
  const std::vector<AchievementData>& Achievements() const { return achievements; }

  // Adds the amount to every record of that id (two records of one id both count).
  void IncrementDistanceCovered(float amount);
  void IncrementFansPassed(float amount);
  void IncrementMoneyEarned(float amount);
  void IncrementUpgradesPurchased(float amount);

 private:
  void Increment(const char* id, float amount);
};

}  // namespace tv::game
