/*
 * Keeps achievement totals in the preference store and adds to them on request. Each public
 * increment passes a fixed id to Increment, which scans the records and, for those that match,
 * reads the stored total, adds the amount and writes it back. The records hold no copy of the
 * total.
 */
#include "game/achievements/achievement_controller.hpp"

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/render/sprite.hpp"

namespace tv::game {

TV_TYPE(AchievementData, void, "Tarvolin")
  TV_FIELD(achievementId)
  TV_FIELD(achievementSprite)
  TV_FIELD(achievementPrefix)
  TV_FIELD(achievementSuffix)
TV_TYPE_END

TV_TYPE(AchievementController, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(achievements)
TV_TYPE_END

const std::string& AchievementData::AmountKey() const {
  // An id of "Distance" gives the key "Distanceamount". The key is never rebuilt, so changing
  // achievementId after the first use leaves the old key in force.
  if (amountKey_.empty()) amountKey_ = achievementId + "amount";
  return amountKey_;
}

float AchievementData::AchievementAmount() const {
  return framework::PreferenceStoreHelper::Store().GetFloat(AmountKey(), 0.0f);
}

void AchievementData::SetAchievementAmount(float amount) const {
  platform::PrefStore& store = framework::PreferenceStoreHelper::Store();
  store.SetFloat(AmountKey(), amount);
  store.Save();
}

AchievementController::AchievementController() = default;
AchievementController::~AchievementController() = default;

void AchievementController::IncrementDistanceCovered(float amount) { Increment(AchievementData::Distance, amount); }
void AchievementController::IncrementFansPassed(float amount) { Increment(AchievementData::FansPassed, amount); }
void AchievementController::IncrementMoneyEarned(float amount) { Increment(AchievementData::MoneyEarned, amount); }
void AchievementController::IncrementUpgradesPurchased(float amount) {
  Increment(AchievementData::UpgradesPurchased, amount);
}

void AchievementController::Increment(const char* id, float amount) {
  for (const AchievementData& data : achievements) {
    // The scan goes on after a match. Records with the same id share one key, so two of them raise
    // that total by 10 for an amount of 5; an id without a record stores nothing.
    if (data.achievementId != id) continue;
    data.SetAchievementAmount(data.AchievementAmount() + amount);
  }
}

}  // namespace tv::game
