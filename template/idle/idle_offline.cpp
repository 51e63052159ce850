// Time away: pausing stores the moment, resuming (and the start of the game)
// pays the absence as a deferred change, small ones at once and the others
// through OfflineHasEnded for the main menu's popup. Also manager mode, the
// offline video's bonus and the availability of the economy's own videos.
//
// Nothing of this runs before SetupScene: a pause during the splash would
// otherwise overwrite the stored start of the real absence with the splash's
// own moment, and the resume would pay the short pause a second time at the
// start.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

// now - start, capped, in 64 bits: a tampered stored time can lie anywhere in
// the 32-bit range, and the difference of two such times does not fit in one.
std::int32_t CappedAbsence(std::int32_t now, std::int32_t start, std::int32_t maximum) {
  const std::int64_t absence = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(start);
  return static_cast<std::int32_t>(std::min<std::int64_t>(absence, maximum));
}

}  // namespace

// ---- pause and the offline-earnings step ---------------------------------------------------

void IdleTemplateGameManager::OnPause(bool paused) {
  BasicTemplateGameManager::OnPause(paused);
  if (!sceneSetUp_) return;
  if (paused) {
    LogAccumulatedProduct();
    // Also what replaces a stored time from a clock that was set forward.
    Store().SetInt(OfflineTimeKey, EpochSeconds());
  } else {
    Online();
  }
}

std::int32_t IdleTemplateGameManager::StoredOfflineTime() const { return Store().GetInt(OfflineTimeKey, EpochSeconds()); }

void IdleTemplateGameManager::Online() {
  const std::int32_t now = EpochSeconds();
  OnlineTime = now;
  // Without game data there is no yield to pay and no cap to read.
  if (MetaDataStorage() == nullptr) return;
  // A stored time after now (a clock set back since, or tampered) pays nothing.
  const std::int32_t duration = CappedAbsence(now, StoredOfflineTime(), MaximumOfflineTime());
  if (duration < 1) return;
  DeferredCurrencyChangePtr change = UpdateOfflineEarnings(duration);
  if (!change) return;
  if (duration < Globals().minimumOfflineTime)
    change->Release();
  else
    OfflineHasEnded(duration, change);
  // Credited at once it logs 0: the amount has left the change by now.
  LogCurrencySource("Offline", std::to_string(duration), change->Amount());
}

// ---- offline reward and its caps -------------------------------------------------------------

double IdleTemplateGameManager::GetOfflineReward(std::int32_t duration) const {
  const float cycles = static_cast<float>(duration) / CycleTime();
  return Yield() * static_cast<double>(cycles) * OpportunityOfflineProductMultiplier(StoredOfflineTime(), duration);
}

std::int32_t IdleTemplateGameManager::MaximumOfflineTime() const {
  return HasManager() ? Globals().maximumManagedOfflineTime : Globals().maximumOfflineTime;
}

std::int32_t IdleTemplateGameManager::MaximumManagedOfflineTime() const { return Globals().maximumManagedOfflineTime; }

double IdleTemplateGameManager::MaximumOfflineReward() const { return GetOfflineReward(Globals().maximumOfflineTime); }

double IdleTemplateGameManager::MaximumManagedOfflineReward() const {
  return GetOfflineReward(Globals().maximumManagedOfflineTime);
}

bool IdleTemplateGameManager::GetManagedOfflineReward(double& reward) const {
  const std::int32_t duration = CappedAbsence(EpochSeconds(), StoredOfflineTime(), MaximumOfflineTime());
  if (duration <= 0) {
    reward = 0;
    return false;
  }
  reward = GetOfflineReward(duration);
  return true;
}

double IdleTemplateGameManager::OfflineAdvertMultiplier() const { return Globals().offlineAdvertMultiplier; }

// ---- manager mode ----------------------------------------------------------------------------

bool IdleTemplateGameManager::HasManager() const {
  return framework::PreferenceStoreHelper::GetBoolean(HasManagerKey, false);
}

void IdleTemplateGameManager::SetHasManager(bool value) {
  if (value == HasManager()) return;
  framework::PreferenceStoreHelper::SetBoolean(HasManagerKey, value);
  ManagerStateHasChanged();
}

bool IdleTemplateGameManager::ManagerOfferEnabled() const {
  return framework::PreferenceStoreHelper::GetBoolean(ManagerOfferKey, false);
}

void IdleTemplateGameManager::SetManagerOfferEnabled(bool value) {
  framework::PreferenceStoreHelper::SetBoolean(ManagerOfferKey, value);
}

bool IdleTemplateGameManager::ManagerAvailable() const {
  return ManagerOfferEnabled() && (SupportsManager() || HasManager());
}

// ---- the offline video -----------------------------------------------------------------------

void IdleTemplateGameManager::OfflineRewardAdvert(const DeferredCurrencyChangePtr& reward,
                                                  ChangeAction onComplete) {
  if (!reward) throw ArgumentNullException("reward");
  // One of the three callbacks, or the refusal below, finishes exactly once.
  auto finish = std::make_shared<std::function<void(bool)>>();
  platform::Ref<IdleTemplateGameManager> self(this);
  *finish = [self, reward, onComplete = std::move(onComplete)](bool success) {
    if (!success) {
      if (onComplete) onComplete(false, reward);
      return;
    }
    IdleTemplateGameManager* manager = self.get();
    if (manager == nullptr) return;
    const double multiplier = manager->OfflineAdvertMultiplier();
    auto bonus = std::make_shared<DeferredCurrencyChange>(reward, reward->Amount() * multiplier - reward->Amount());
    manager->LogCurrencySource("OfflineBonus", platform::FormatNumber(multiplier), bonus->Amount());
    if (onComplete) onComplete(true, bonus);
  };
  auto once = [finish](bool success) {
    if (!*finish) return;
    auto run = std::move(*finish);
    *finish = nullptr;
    run(success);
  };
  const bool shown = ShowVideoReward(
      AdvertServedReason::Offline, [once] { once(true); }, [once] { once(false); },
      [once](const std::string&) { once(false); }, OfflineEarningsPlacement);
  if (!shown) once(false);
}

// ---- availability of the economy's own videos --------------------------------------------------

bool IdleTemplateGameManager::BankCollectAdvertAvailable() { return CanShowVideoReward(BankCollectPlacement); }
bool IdleTemplateGameManager::LevelUpAdvertAvailable() { return CanShowVideoReward(LevelUpPlacement); }
bool IdleTemplateGameManager::OfflineEarningsAdvertAvailable() { return CanShowVideoReward(OfflineEarningsPlacement); }

}  // namespace tv::tmpl
