// Experience and levels, the level-up in its three forms, the bank and its
// collection, and the choice of an unlock offer after a level-up.
//
// A level-up or bank collect answers a deferred change: its amount is stored
// as deferred currency at once and reaches the balance when released (the
// plain forms release it themselves; the video forms hand it to the caller).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/random.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

// A row's reward at or below this is no reward: the yield rule pays instead.
constexpr double kSmallestPositiveFloat = 1.401298E-45;

// Seconds as a stored epoch time: truncated toward zero, held within 32 bits.
std::int32_t ToStoredSeconds(double seconds) {
  // NaN fails both comparisons below, and converting it to an integer is undefined, so it is
  // caught first.
  if (std::isnan(seconds)) return 0;
  // The limits are tested before the cast because an out-of-range conversion is undefined:
  // 3,000,000,000 becomes 2,147,483,647.
  if (seconds >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (seconds <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(seconds);
}

// The first of an advert's endings finishes the operation; any later one is ignored.
class Once {
 public:
  // The exchange sets the flag and hands back its old value: true on the first call, false
  // afterwards. Callbacks share one instance through a shared pointer, so their copies see the
  // same flag.
  bool First() { return !std::exchange(done_, true); }

 private:
  bool done_ = false;
};

}  // namespace

// ---- levels and experience ----------------------------------------------------------------------

std::int32_t IdleTemplateGameManager::Level() const {
  const std::int32_t stored = Store().GetInt(LevelKey, 0);
  // A stored 12 under a maximum of 10 reads as 10, without rewriting the store. The inner max
  // keeps the upper bound from falling below 0, which clamp does not allow.
  return std::clamp(stored, 0, std::max(maximumLevel_, 0));
}

std::int32_t IdleTemplateGameManager::Xp() const { return Store().GetInt(XpKey, 0); }

std::int32_t IdleTemplateGameManager::LevelUpXp() const {
  if (cachedLevelUpList.empty()) return 0;
  // The index relies on the clamp in Level(): the list must have a row for the maximum level as
  // well.
  return cachedLevelUpList[static_cast<std::size_t>(Level())]->xp;
}

// Experience stops at what the level needs: at 80 of 100, setting 130 stores 100 and the surplus
// is lost. In a bank game reaching the need calls LevelUp, which calls back here with 0; that
// nested call ends the climb unless the next level needs no experience.
void IdleTemplateGameManager::SetXp(std::int32_t value) {
  const std::int32_t previous = Xp();
  const std::int32_t needed = LevelUpXp();
  value = std::min(value, needed);
  Store().SetInt(XpKey, value);
  // Only gains are announced, so the reset after a level-up passes silently.
  if (previous < value) PlayerHasGainedXp(previous, value);
  // A bank game has no level-up button: the level rises as soon as it is earned.
  if (SupportsBank() && value >= needed && LevelUpAvailable()) LevelUp(0.0);
}

// The maximum level is final: full experience there offers no further level-up.
bool IdleTemplateGameManager::LevelUpAvailable() const { return Level() < MaximumLevel() && Xp() >= LevelUpXp(); }

float IdleTemplateGameManager::LevelUpProgress() const {
  const std::int32_t needed = LevelUpXp();
  // Guards the division; an empty level list also gives a need of 0.
  if (needed == 0) return 0.0f;
  return std::clamp(static_cast<float>(Xp()) / static_cast<float>(needed), 0.0f, 1.0f);
}

// Uses the row of the level being left, so it has to be evaluated before LevelUp raises the level.
// A row reward of 0 falls back to the yield: a multiplier of 60 and a yield of 5 pay 300.
double IdleTemplateGameManager::LevelUpReward() const {
  const double reward = cachedLevelUpList.empty() ? 0.0 : cachedLevelUpList[static_cast<std::size_t>(Level())]->reward;
  if (reward > kSmallestPositiveFloat) return reward;
  return Globals().LevelUpValueMultiplier() * Yield();
}

// ---- level-up -----------------------------------------------------------------------------------

IdleTemplateGameManager::DeferredCurrencyChangePtr IdleTemplateGameManager::LevelUp(double levelUpReward) {
  if (!LevelUpAvailable()) throw InvalidOperationException("Level up is not available");
  Store().SetInt(LevelKey, Level() + 1);
  // Deferred once the level is stored: a level that opens the selected world
  // makes that world current, and the reward belongs where it is released.
  auto change = std::make_shared<DeferredCurrencyChange>(*this, levelUpReward);
  // Comes after the level is stored, because SetXp measures against the new level's need. In a
  // bank game it may raise the level again, so the level is read only afterwards.
  SetXp(0);
  const std::int32_t level = Level();
  if (TemplateAnalyticsManager* analytics = AnalyticsManager())
    analytics->LogIdleLevelUp(level, change->Amount(), Currency(), HardCurrency());
  // The source log gets the stored level plus one: level 3 is logged as "4".
  LogCurrencySource("LevelUp", std::to_string(level + 1), change->Amount());
  ShowReview();
  // Listeners see the new level and the reset experience, while the reward is still deferred and
  // not yet in the balance.
  PlayerHasLevelledUp(level);
  // World 0 is open from the start and never announced.
  for (std::int32_t world = 1; world < WorldCount(); ++world) {
    // Tests for equality, so a world is announced at the level that opens it and not again at
    // later ones.
    if (cachedWorldList[static_cast<std::size_t>(world)]->unlockLevel != level) continue;
    WorldHasBecomeAvailable(world);
    if (TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogIdleWorldAvailable(world);
  }
  return change;
}

void IdleTemplateGameManager::LevelUp(Action completionAction) {
  // Refused before the advert: an interstitial for a level-up that cannot happen would be shown for nothing.
  if (!LevelUpAvailable()) throw InvalidOperationException("Level up is not available");
  // The advert may outlast the manager, so the callback holds a reference it can test for null.
  platform::Ref<IdleTemplateGameManager> self(this);
  auto once = std::make_shared<Once>();
  // The same action serves both advert callbacks and the case where no advert was shown. The
  // shared flag lets it act once, even if several of them arrive.
  Action finish = [self, once, completionAction = std::move(completionAction)] {
    IdleTemplateGameManager* manager = self.get();
    if (manager == nullptr || !once->First()) return;
    // The reward is worked out when the advert ends, from the level being left and the yield of
    // that moment, then released at once, ahead of the completion action.
    manager->LevelUp(manager->LevelUpReward())->Release();
    if (completionAction) completionAction();
  };
  const bool shown =
      ShowInterstitial(AdvertServedReason::LevelUp, finish, [finish](const std::string&) { finish(); });
  if (!shown) finish();
}

IdleTemplateGameManager::DeferredCurrencyChangePtr IdleTemplateGameManager::LevelUpMultiplied(double multiplier) {
  // The argument is evaluated before the level rises. A reward of 200 with a multiplier of 3
  // defers 600; the caller decides when to release it.
  DeferredCurrencyChangePtr change = LevelUp(LevelUpReward() * multiplier);
  LogCurrencySource("LevelUpBonus", platform::FormatNumber(multiplier), change->Amount());
  return change;
}

void IdleTemplateGameManager::LevelUpAdvert(ChangeAction onComplete) {
  if (!LevelUpAvailable()) throw InvalidOperationException("Level up is not available");
  platform::Ref<IdleTemplateGameManager> self(this);
  auto once = std::make_shared<Once>();
  auto finish = [self, once, onComplete = std::move(onComplete)](bool success) {
    IdleTemplateGameManager* manager = self.get();
    if (manager == nullptr || !once->First()) return;
    // The level rises either way; only the multiplier depends on the advert having succeeded.
    DeferredCurrencyChangePtr change = success
                                           ? manager->LevelUpMultiplied(manager->Globals().levelUpAdvertMultiplier)
                                           : manager->LevelUp(manager->LevelUpReward());
    if (onComplete) onComplete(success, change);
  };
  // Only the first callback earns the multiplied reward. The other two, and a video that was not
  // shown, give the plain one, so the player does not lose the level-up.
  const bool shown = ShowVideoReward(
      AdvertServedReason::LevelUp, [finish] { finish(true); }, [finish] { finish(false); },
      [finish](const std::string&) { finish(false); }, LevelUpPlacement);
  if (!shown) finish(false);
}

// ---- bank ---------------------------------------------------------------------------------------

bool IdleTemplateGameManager::BankCollectAvailable() { return SupportsBank() && BankCurrency() > 0; }

// The amount is read before the bank is emptied; the other way round it would be 0. A bank of 80
// with a multiplier of 2 defers 160 and leaves 0. An empty bank gives a change of 0 rather than an
// exception.
IdleTemplateGameManager::DeferredCurrencyChangePtr IdleTemplateGameManager::BankCollect(double multiplier) {
  auto change = std::make_shared<DeferredCurrencyChange>(*this, BankCurrency() * multiplier);
  SetBankCurrency(0);
  LogCurrencySource("BankCollect", platform::FormatNumber(multiplier), change->Amount());
  return change;
}

void IdleTemplateGameManager::BankCollect(CollectAction completionAction) {
  platform::Ref<IdleTemplateGameManager> self(this);
  auto once = std::make_shared<Once>();
  Action finish = [self, once, completionAction = std::move(completionAction)] {
    IdleTemplateGameManager* manager = self.get();
    // Without a completion action nothing is collected, since nobody would receive the change and
    // release it while the bank had already been emptied.
    if (manager == nullptr || !once->First() || !completionAction) return;
    completionAction(manager->BankCollect(1.0));
  };
  // The plain collect is paced as a plain level-up, with its served reason.
  const bool shown =
      ShowInterstitial(AdvertServedReason::LevelUp, finish, [finish](const std::string&) { finish(); });
  if (!shown) finish();
}

void IdleTemplateGameManager::BankCollectAdvert(ChangeAction onComplete) {
  // Refused before the video, so nobody watches one for an empty bank.
  if (!BankCollectAvailable()) throw InvalidOperationException("Bank collect is not available");
  platform::Ref<IdleTemplateGameManager> self(this);
  auto once = std::make_shared<Once>();
  auto finish = [self, once, onComplete = std::move(onComplete)](bool success) {
    IdleTemplateGameManager* manager = self.get();
    if (manager == nullptr || !once->First()) return;
    // The bank is read only now, so what it gained during the video is collected and multiplied
    // too. A failed video still collects, at 1.
    DeferredCurrencyChangePtr change =
        manager->BankCollect(success ? manager->Globals().bankCollectAdvertMultiplier : 1.0);
    if (onComplete) onComplete(success, change);
  };
  const bool shown = ShowVideoReward(
      AdvertServedReason::Collect, [finish] { finish(true); }, [finish] { finish(false); },
      [finish](const std::string&) { finish(false); }, BankCollectPlacement);
  if (!shown) finish(false);
}

// ---- unlock offers ------------------------------------------------------------------------------

std::int32_t IdleTemplateGameManager::UnlocksUnblockTime() const { return Store().GetInt(UnlocksUnblockKey, 0); }

void IdleTemplateGameManager::SetUnlocksUnblockTime(std::int32_t time) { Store().SetInt(UnlocksUnblockKey, time); }

// The row is ignored: one stored end time serves all rows, so offering one locks out the others as
// well.
std::int32_t IdleTemplateGameManager::GetUnlocksLockoutEndTime(const MetaDataStorageIdleUnlocks&) const {
  return Store().GetInt(UnlocksLockoutEndKey, 0);
}

void IdleTemplateGameManager::SetUnlocksLockoutEndTime(const MetaDataStorageIdleUnlocks& unlocks) {
  // Added as doubles, so a long lockout can't overflow 32 bits before the result is limited.
  Store().SetInt(UnlocksLockoutEndKey,
                 ToStoredSeconds(static_cast<double>(EpochSeconds()) + static_cast<double>(unlocks.lockout)));
}

bool IdleTemplateGameManager::GetUnlocksAvailable(const MetaDataStorageIdleUnlocks& unlocks) const {
  // Ornament offers pass at any level; other kinds need at least one world that opens above the
  // current level.
  if (unlocks.type == MetaDataStorageIdleUnlocks::UnlocksType::Ornament) return true;
  const std::int32_t level = Level();
  return std::any_of(cachedWorldList.begin(), cachedWorldList.end(),
                     [level](const auto& world) { return world->unlockLevel > level; });
}

bool IdleTemplateGameManager::GetUnlocks(const MetaDataStorageIdleUnlocks*& unlocks) {
  // Cleared first, so a false answer leaves the caller with null and not an earlier offer.
  unlocks = nullptr;
  const std::int32_t now = EpochSeconds();
  if (!SupportsUnlocks() || cachedUnlocksList.empty() || now < UnlocksUnblockTime()) return false;
  const auto count = static_cast<std::int32_t>(cachedUnlocksList.size());
  // A random start with wrap-around tries each row at most once: 4 rows from start 2 are tried as
  // 2, 3, 0, 1. The first row that passes all the tests wins.
  const std::int32_t start = platform::Engine::Current().Random().Range(0, count);
  const std::int32_t level = Level();
  for (std::int32_t i = 0; i < count; ++i) {
    const MetaDataStorageIdleUnlocks& row = *cachedUnlocksList[static_cast<std::size_t>((start + i) % count)];
    IdleTemplateExperimentManager* experiments = ExperimentManager();
    // Without an experiment manager the block time is 0, so the waits built from it vanish.
    const double block = experiments != nullptr ? experiments->UnlocksBlockTime().Value() : 0.0;
    // An interval of 5 admits levels 4, 9, 14 and so on. An interval of 0 admits all levels, and
    // testing it first avoids a remainder by zero.
    if (row.levelInterval != 0 && level % row.levelInterval != row.levelInterval - 1) continue;
    if (!GetUnlocksAvailable(row)) continue;
    // Holds offers back until the block time has passed since OnlineTime.
    if (static_cast<double>(now) < static_cast<double>(OnlineTime) + block) continue;
    if (now < GetUnlocksLockoutEndTime(row)) continue;
    // Both waits are stored only once a row has been chosen, so a call that finds nothing leaves
    // the timers alone.
    SetUnlocksUnblockTime(ToStoredSeconds(static_cast<double>(now) + block));
    SetUnlocksLockoutEndTime(row);
    // Points into the cached list, so the offer is valid only as long as that row exists.
    unlocks = &row;
    return true;
  }
  return false;
}

}  // namespace tv::tmpl
