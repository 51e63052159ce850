/*
 * Schedules offers of multipliers, boosts and rewards from the meta data rows and tracks them
 * until they are withdrawn or run out. Each row becomes a slot with two store keys, and the
 * offered and accepted times kept there tell whether it is locked out, on offer or running. Time
 * moves things on only when Check is called. Accepting starts an advert, and its success callback
 * writes the accepted time. The sets and current picks point into the slot vectors, so LoadRows
 * clears them together and raises a generation number that late advert callbacks are compared
 * with.
 */
#include "template/opportunity/idle_template_opportunity_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/random.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::tmpl {

TV_TYPE(IdleTemplateOpportunityManager, framework::Manager, "Tarvolin")
TV_TYPE_END

namespace {

platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

// Times are added in 64 bits and brought back here, so a sum beyond the 32-bit range is held at
// its end: 2147483000 + 3600 gives 2147483647 and does not wrap to a negative time.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

IdleTemplateOpportunityManager::IdleTemplateOpportunityManager() = default;
IdleTemplateOpportunityManager::~IdleTemplateOpportunityManager() = default;

// ---- life cycle -----------------------------------------------------------------------------------

IdleTemplateInitialiser& IdleTemplateOpportunityManager::Initialiser() const {
  // Throws instead of returning null, so callers may use the result directly. A missing
  // initialiser and one of the wrong type raise different exceptions.
  framework::IInitialiser* current = initialiser();
  if (current == nullptr)
    throw InvalidOperationException("Manager has been shut down and cannot be used at this point in time");
  auto* idle = dynamic_cast<IdleTemplateInitialiser*>(current);
  if (idle == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return *idle;
}

void IdleTemplateOpportunityManager::OnInitialise() {
  framework::Manager::OnInitialise();
  // Must be set before LoadRows, which would otherwise see no meta data and empty the tables.
  idleInitialiser_ = &Initialiser();
  rewardSet_.clear();
  completedRewardSet_.clear();
  offeredSet_.clear();
  LoadRows();
}

// Drops the cached game manager so that it is looked up afresh. Rows are reloaded only when the
// meta data object is a different one, because a reload forgets the running boost and the rewards.
void IdleTemplateOpportunityManager::OnRegister() {
  framework::Manager::OnRegister();
  idleInitialiser_ = &Initialiser();
  gameManager_.reset();
  if (idleInitialiser_->MetaDataStorage() != source_.get()) LoadRows();
}

// Null rows are skipped, so a slot's index may differ from its row's. The store keys are the
// common prefix, an underscore and the placement, built once here; rows that shared a placement
// would share their stored times.
void IdleTemplateOpportunityManager::FillSlots(std::vector<Slot>& slots,
                                               const std::vector<platform::AssetRef<Opportunity>>& rows) {
  slots.clear();
  slots.reserve(rows.size());
  for (const platform::AssetRef<Opportunity>& row : rows) {
    if (!row) continue;
    Slot slot;
    slot.row = row;
    slot.placement = row->Placement();
    slot.offeredKey = std::string(OpportunityManagerOfferedKey) + "_" + slot.placement;
    slot.acceptedKey = std::string(OpportunityManagerAcceptedKey) + "_" + slot.placement;
    slots.push_back(std::move(slot));
  }
}

// Replaces the slots and drops what pointed at the old ones. The current multiplier survives a
// reload, since its id and times live in the store; the boost, the rewards and the next multiplier
// are held in memory and do not.
void IdleTemplateOpportunityManager::LoadRows() {
  MetaDataStorageIdle* data = idleInitialiser_ ? idleInitialiser_->MetaDataStorage() : nullptr;
  source_ = data;
  // Makes callbacks of adverts started earlier find a different number and do nothing, as their
  // slot pointers no longer hold.
  ++generation_;
  // Whatever was on offer belonged to the rows being replaced.
  offeredSet_.clear();
  rewardSet_.clear();
  completedRewardSet_.clear();
  nextMultiplier_ = nullptr;
  boost_ = nullptr;
  // Cleared by hand because the callbacks that would clear it now belong to an older generation.
  // Left set, it would block further accepts.
  attemptingAccept_ = false;
  // Copies typed rows into references to their common base, so FillSlots can serve all three
  // tables.
  auto widen = [](const auto& rows) {
    return std::vector<platform::AssetRef<Opportunity>>(rows.begin(), rows.end());
  };
  if (data != nullptr) {
    FillSlots(multipliers_, widen(data->GetDataStorage<MultiplierOpportunity>()));
    FillSlots(boosts_, widen(data->GetDataStorage<BoostOpportunity>()));
    FillSlots(rewards_, widen(data->GetDataStorage<RewardOpportunity>()));
    // Only offers need spacing: a table without opportunities may do without the globals row.
    const bool any = !multipliers_.empty() || !boosts_.empty() || !rewards_.empty();
    minimumLockout_ = any ? data->GetSingleDataStorage<MetaDataStorageIdleGlobals>()->minimumOpportunityLockout : 0;
  } else {
    multipliers_.clear();
    boosts_.clear();
    rewards_.clear();
    minimumLockout_ = 0;
  }
  // The furthest ahead an accepted time may lie. With multipliers of 3600 and 7200 and a boost of
  // 600, the longest is 7200 and the chain 10800, so 10800 is kept. Negative durations do not
  // shorten the chain.
  std::int64_t longest = 0;
  std::int64_t chain = 0;
  for (const auto* slots : {&multipliers_, &boosts_, &rewards_})
    for (const Slot& slot : *slots) longest = std::max<std::int64_t>(longest, slot.row->duration);
  for (const Slot& slot : multipliers_) chain += std::max<std::int32_t>(slot.row->duration, 0);
  maximumFutureTime_ = Clamp32(std::max(longest, chain));
  // Sized once: a check adds to these without allocating.
  offeredSet_.reserve(multipliers_.size() + boosts_.size() + rewards_.size());
  rewardSet_.reserve(rewards_.size());
  completedRewardSet_.reserve(rewards_.size());
}

IdleTemplateGameManager* IdleTemplateOpportunityManager::GameManager() const {
  // The pointer is cached once found. After a shutdown, when nothing is cached, the result is
  // null, so callers must test it.
  if (IdleTemplateGameManager* known = gameManager_.get()) return known;
  // The game manager is mapped after it acquired this manager: looked up until found.
  if (initialiser() == nullptr) return nullptr;
  if (IdleTemplateInitialiser* idle = idleInitialiser_.get()) gameManager_ = idle->GameManager();
  return gameManager_.get();
}

// Matches by address, so a copy of a row, or a row from replaced meta data, is not found.
IdleTemplateOpportunityManager::Slot* IdleTemplateOpportunityManager::FindSlot(const Opportunity& opportunity) {
  for (auto* slots : {&multipliers_, &boosts_, &rewards_})
    for (Slot& slot : *slots)
      if (slot.row.get() == &opportunity) return &slot;
  return nullptr;
}

const IdleTemplateOpportunityManager::Slot* IdleTemplateOpportunityManager::FindSlot(
    const Opportunity& opportunity) const {
  // The shared search changes nothing, so casting the constness away here is only a way to avoid a
  // second copy of the loop.
  return const_cast<IdleTemplateOpportunityManager*>(this)->FindSlot(opportunity);
}

// ---- stored state ---------------------------------------------------------------------------------

IdleTemplateOpportunityManager::Slot* IdleTemplateOpportunityManager::CurrentMultiplier() const {
  // The choice is stored as a row id, with -1 for none. An id that the present tables lack also
  // counts as none, so the chain can start again.
  const std::int32_t id = Store().GetInt(OpportunityManagerMultiplierIdKey, -1);
  if (id < 0) return nullptr;
  for (const Slot& slot : multipliers_)
    if (As<MultiplierOpportunity>(slot).id == id) return const_cast<Slot*>(&slot);
  return nullptr;
}

void IdleTemplateOpportunityManager::SetMultiplier(const Slot* slot) {
  Store().SetInt(OpportunityManagerMultiplierIdKey, slot != nullptr ? As<MultiplierOpportunity>(*slot).id : -1);
}

// Returns false and leaves the time alone for a missing key, a stored 0 or a time too far ahead.
// With now at 100000 and a limit of 10800, a stored 110800 is accepted and 110801 is refused.
bool IdleTemplateOpportunityManager::ReadTime(const std::string& key, std::int32_t now, std::int32_t& time) const {
  const platform::PrefStore& store = Store();
  if (!store.HasKey(key)) return false;
  const std::int32_t stored = store.GetInt(key, 0);
  if (stored == 0) return false;
  // Only an exchanged multiplier starts later than now, and never by more
  // than the tables allow: a time further ahead was written under a clock
  // that has since been set back.
  if (static_cast<std::int64_t>(stored) > static_cast<std::int64_t>(now) + maximumFutureTime_) return false;
  time = stored;
  return true;
}

// A result of 0 means not accepted; callers test for it before doing sums with the time.
std::int32_t IdleTemplateOpportunityManager::AcceptedTime(const Slot& slot, std::int32_t now) const {
  std::int32_t time = 0;
  return ReadTime(slot.acceptedKey, now, time) ? time : 0;
}

std::int32_t IdleTemplateOpportunityManager::OfferedTime(Slot& slot, std::int32_t now) {
  std::int32_t time = 0;
  if (ReadTime(slot.offeredKey, now, time)) return time;
  // A reward's first look starts its lockout.
  if (dynamic_cast<const RewardOpportunity*>(slot.row.get()) != nullptr) {
    // This write is why the method, and the queries built on it, are not const: asking about a
    // reward for the first time starts its lockout.
    Store().SetInt(slot.offeredKey, now);
    return now;
  }
  return 0;
}

// ---- public queries -------------------------------------------------------------------------------

bool IdleTemplateOpportunityManager::HasActiveBoost() const {
  return boost_ != nullptr && Accepted(*boost_, EpochSeconds());
}

bool IdleTemplateOpportunityManager::HasActiveMultiplier() const {
  const Slot* current = CurrentMultiplier();
  return current != nullptr && Accepted(*current, EpochSeconds());
}

bool IdleTemplateOpportunityManager::HasActiveReward() const {
  const std::int32_t now = EpochSeconds();
  for (const Slot* slot : rewardSet_)
    if (Accepted(*slot, now)) return true;
  return false;
}

std::int32_t IdleTemplateOpportunityManager::MultiplierEndTime() const {
  const Slot* current = CurrentMultiplier();
  if (current == nullptr) return 0;
  // For a multiplier that is on offer but not accepted, the accepted time is 0 and the result is
  // the bare duration.
  return Clamp32(static_cast<std::int64_t>(AcceptedTime(*current, EpochSeconds())) + current->row->duration);
}

// Given for a multiplier that is merely on offer too, and 0 when there is none. ProductMultiplier
// is the one that tests acceptance.
float IdleTemplateOpportunityManager::MultiplierValue() const {
  const Slot* current = CurrentMultiplier();
  return current != nullptr ? current->row->multiplier : 0.0f;
}

double IdleTemplateOpportunityManager::ProductMultiplier() const {
  // Both factors are judged at one clock reading. A missing or idle one counts as 1: a multiplier
  // of 2 with an income boost of 1.5 gives 3, and 2 without the boost.
  const std::int32_t now = EpochSeconds();
  const Slot* current = CurrentMultiplier();
  const double multiplier =
      current != nullptr && Accepted(*current, now) ? static_cast<double>(current->row->multiplier) : 1.0;
  const double income = boost_ != nullptr && As<BoostOpportunity>(*boost_).type == BoostOpportunity::Type::Income &&
                                Accepted(*boost_, now)
                            ? static_cast<double>(boost_->row->multiplier)
                            : 1.0;
  return multiplier * income;
}

std::int32_t IdleTemplateOpportunityManager::XpMultiplier() const {
  float multiplier = 0;
  if (!GetActiveBoost(BoostOpportunity::Type::XP, multiplier)) return 1;
  // Truncated toward zero; a factor beyond the integers (or none at all) is held to their ends.
  if (std::isnan(multiplier)) return 0;
  // The bounds are tested before the cast, because converting an out-of-range float to an integer
  // is undefined. Within them 2.9 becomes 2.
  if (multiplier >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (multiplier <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(multiplier);
}

double IdleTemplateOpportunityManager::SpeedBoostMultiplier() const {
  float multiplier = 0;
  return GetActiveBoost(BoostOpportunity::Type::Speed, multiplier) ? static_cast<double>(multiplier) : 1.0;
}

// The output is written in each case: 0 on failure, which is why callers choose their own neutral
// value and do not use it then.
bool IdleTemplateOpportunityManager::GetActiveBoost(BoostOpportunity::Type type, float& multiplier) const {
  multiplier = 0;
  if (boost_ == nullptr || As<BoostOpportunity>(*boost_).type != type || !Accepted(*boost_, EpochSeconds()))
    return false;
  multiplier = boost_->row->multiplier;
  return true;
}

double IdleTemplateOpportunityManager::GetOfflineProductMultiplier(std::int32_t offlineTime,
                                                                   std::int32_t maximumDuration) const {
  const Slot* current = CurrentMultiplier();
  if (current == nullptr) return 1.0;
  const std::int32_t acceptedTime = AcceptedTime(*current, EpochSeconds());
  // Turns away an unaccepted multiplier, and keeps the division below from a zero or negative
  // duration.
  if (acceptedTime == 0 || maximumDuration <= 0) return 1.0;
  // Counts the seconds from offlineTime to the multiplier's end. Accepted at 1000 for 600, with
  // offlineTime 1200 and a maximum of 800, it covers 400, or half; a multiplier of 2 then gives
  // 0.5 * 2 + 0.5 = 1.5.
  const std::int64_t covered = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(acceptedTime) + current->row->duration - offlineTime, 0, maximumDuration);
  const double fraction = static_cast<double>(covered) / static_cast<double>(maximumDuration);
  const double multiplier = static_cast<double>(current->row->multiplier);
  if (fraction >= 1.0) return multiplier;
  // The covered part earns at the multiplier, the rest at 1.
  return fraction * multiplier + (1.0 - fraction);
}

const MetaDataStorageIdleMultiplierOpportunity* IdleTemplateOpportunityManager::Multiplier() const {
  const Slot* current = CurrentMultiplier();
  return current != nullptr ? &As<MultiplierOpportunity>(*current) : nullptr;
}

const MetaDataStorageIdleMultiplierOpportunity* IdleTemplateOpportunityManager::NextMultiplier() const {
  return nextMultiplier_ != nullptr ? &As<MultiplierOpportunity>(*nextMultiplier_) : nullptr;
}

const MetaDataStorageIdleBoostOpportunity* IdleTemplateOpportunityManager::Boost() const {
  return boost_ != nullptr ? &As<BoostOpportunity>(*boost_) : nullptr;
}

// Builds a new list at each call, so later changes to the set do not alter it; the pointers lead
// to the rows themselves.
std::vector<const MetaDataStorageIdleRewardOpportunity*> IdleTemplateOpportunityManager::RewardSet() const {
  std::vector<const RewardOpportunity*> rewards;
  rewards.reserve(rewardSet_.size());
  for (const Slot* slot : rewardSet_) rewards.push_back(&As<RewardOpportunity>(*slot));
  return rewards;
}

bool IdleTemplateOpportunityManager::CanOffer(const Opportunity& opportunity) {
  Slot* slot = FindSlot(opportunity);
  return slot != nullptr && CanOffer(*slot, EpochSeconds());
}

std::int32_t IdleTemplateOpportunityManager::GetOfferedTime(const Opportunity& opportunity) {
  Slot* slot = FindSlot(opportunity);
  return slot != nullptr ? OfferedTime(*slot, EpochSeconds()) : 0;
}

std::int32_t IdleTemplateOpportunityManager::GetAcceptedTime(const Opportunity& opportunity) const {
  const Slot* slot = FindSlot(opportunity);
  return slot != nullptr ? AcceptedTime(*slot, EpochSeconds()) : 0;
}

// ---- offers ---------------------------------------------------------------------------------------

bool IdleTemplateOpportunityManager::CanShowVideoReward(const Slot& slot) const {
  IdleTemplateGameManager* game = GameManager();
  return game != nullptr && game->CanShowVideoReward(slot.placement);
}

bool IdleTemplateOpportunityManager::CanOffer(Slot& slot, std::int32_t now) {
  // Tested first so that, with no video to show, OfferedTime is not reached and a reward's lockout
  // does not start.
  if (!CanShowVideoReward(slot)) return false;
  const Opportunity& row = *slot.row;
  const std::int64_t offered = row.offerDuration > 0 ? OfferedTime(slot, now) : 0;
  const std::int64_t accepted = AcceptedTime(slot, now);
  // The lockout counts from the later of the two times: offered at 1000 and accepted at 1500 with
  // a lockout of 300, the row is free from 1800. Rows without an offer duration ignore the offered
  // time.
  if (now < std::max(offered, accepted) + row.lockout) return false;
  // A second spacing shared by all kinds: the last completion or withdrawal of one offer holds
  // back the others too.
  return now >= static_cast<std::int64_t>(std::max(previousCompleteTime_, previousRevokeTime_)) + minimumLockout_;
}

bool IdleTemplateOpportunityManager::InOfferedSet(const Slot& slot) const {
  return std::find(offeredSet_.begin(), offeredSet_.end(), &slot) != offeredSet_.end();
}

bool IdleTemplateOpportunityManager::RemoveFromOfferedSet(const Slot& slot) {
  const auto at = std::find(offeredSet_.begin(), offeredSet_.end(), &slot);
  if (at == offeredSet_.end()) return false;
  offeredSet_.erase(at);
  return true;
}

// The offered time is written only for a new announcement, so repeating an offer cannot extend it.
void IdleTemplateOpportunityManager::Offer(Slot& slot, std::int32_t now) {
  if (InvokeOffer(slot)) Store().SetInt(slot.offeredKey, now);
}

bool IdleTemplateOpportunityManager::InvokeOffer(Slot& slot) {
  if (InOfferedSet(slot)) return false;
  // Added before the event is raised, so a subscriber already finds it in the set and a nested
  // call announces nothing twice.
  offeredSet_.push_back(&slot);
  if (TemplateAnalyticsManager* analytics = idleInitialiser_ ? idleInitialiser_->analyticsManager() : nullptr)
    analytics->LogOpportunityOffer(slot.placement);
  OnOffer(slot.row.get());
  return true;
}

void IdleTemplateOpportunityManager::RevokeOffer(Slot& slot, std::int32_t now) {
  // Only an offer in the set can be revoked, so a repeated call raises no event and does not
  // restart the shared spacing.
  if (!RemoveFromOfferedSet(slot)) return;
  previousRevokeTime_ = now;
  OnOfferRevoked(slot.row.get());
}

// Serves multipliers and boosts as well as rewards. It does not ask whether the slot was in the
// set, so an opportunity accepted before a restart still reports its completion.
void IdleTemplateOpportunityManager::CompleteReward(Slot& slot, std::int32_t now) {
  RemoveFromOfferedSet(slot);
  previousCompleteTime_ = now;
  OnComplete(slot.row.get());
}

// True means the slot is finished, because it ran its time, its offer lapsed or its video is
// unavailable, and the caller must let go of it. Accepted at 1000 for 600, it completes from 1600
// on.
bool IdleTemplateOpportunityManager::CheckComplete(Slot& slot, std::int32_t now) {
  const Opportunity& row = *slot.row;
  if (const std::int32_t accepted = AcceptedTime(slot, now); accepted != 0) {
    if (static_cast<std::int64_t>(now) >= static_cast<std::int64_t>(accepted) + row.duration) {
      // Deleted before the event, so a subscriber that asks no longer sees it as accepted.
      Store().DeleteKey(slot.acceptedKey);
      CompleteReward(slot, now);
      return true;
    }
    // A row without a duration would have completed above unless it starts later: it counts as just begun.
    const double duration = row.duration > 0 ? row.duration : 1.0;
    // Uses the fractional clock, so progress moves between whole seconds. It is negative while an
    // exchanged multiplier's start still lies ahead.
    OnProgress(&row, static_cast<float>((RealEpochSeconds() - accepted) / duration));
    return false;
  }
  // An offer is never withdrawn while its video may be on screen.
  if (attemptingAccept_) return false;
  if (row.offerDuration >= 1) {
    const std::int32_t offered = OfferedTime(slot, now);
    const double elapsed = RealEpochSeconds() - offered;
    OnOfferProgress(&row, static_cast<float>(elapsed / row.offerDuration),
                    static_cast<float>(row.offerDuration - elapsed));
    // The comparison is strict: offered at 1000 for 60, the offer stands at 1060 and is withdrawn
    // at 1061.
    if (static_cast<std::int64_t>(now) > static_cast<std::int64_t>(offered) + row.offerDuration) {
      RevokeOffer(slot, now);
      return true;
    }
  }
  if (!CanShowVideoReward(slot)) {
    RevokeOffer(slot, now);
    return true;
  }
  return false;
}

// Tries each slot at most once from a random start, wrapping round: with 4 slots and a start of 2
// the order is 2, 3, 0, 1. The first that qualifies is taken, or null if none does.
template <class Qualifies>
IdleTemplateOpportunityManager::Slot* IdleTemplateOpportunityManager::Pick(std::vector<Slot>& slots,
                                                                          Qualifies qualifies) {
  const std::int32_t count = static_cast<std::int32_t>(slots.size());
  const std::int32_t start = platform::Engine::Current().Random().Range(0, count);
  for (std::int32_t i = 0; i < count; ++i) {
    Slot& slot = slots[static_cast<std::size_t>((start + i) % count)];
    if (qualifies(slot)) return &slot;
  }
  return nullptr;
}

void IdleTemplateOpportunityManager::Check() {
  const std::int32_t now = EpochSeconds();
  CheckMultiplier(now);
  CheckBoost(now);
  CheckReward(now);
}

void IdleTemplateOpportunityManager::CheckMultiplier(std::int32_t now) {
  if (multipliers_.empty()) return;
  Slot* current = CurrentMultiplier();
  if (current == nullptr) {
    Slot& first = multipliers_.front();
    if (CanOffer(first, now)) {
      // A leftover accepted time from an earlier round would make the new offer count as already
      // running or finished.
      Store().DeleteKey(first.acceptedKey);
      SetMultiplier(&first);
      Offer(first, now);
    }
    return;
  }
  if (CheckComplete(*current, now)) {
    // The chain ends here, whether the current one ran out or its offer was withdrawn. A next
    // multiplier is only an exchange for a running one, so its offer goes too. A fresh start waits
    // for a later check.
    SetMultiplier(nullptr);
    if (nextMultiplier_ != nullptr) {
      Slot* next = nextMultiplier_;
      nextMultiplier_ = nullptr;
      RevokeOffer(*next, now);
    }
    return;
  }
  if (!Accepted(*current, now)) {
    // After a restart this announces the stored offer again, without a new offered time.
    if (CanOffer(*current, now)) InvokeOffer(*current);
    return;
  }
  if (nextMultiplier_ == nullptr) {
    // The next step is found by id, not position: with id 3 running, only a row with id 4 is
    // offered. At the end of the chain there is none.
    const std::int32_t nextId = As<MultiplierOpportunity>(*current).id + 1;
    for (Slot& slot : multipliers_) {
      if (As<MultiplierOpportunity>(slot).id != nextId) continue;
      if (CanOffer(slot, now)) {
        nextMultiplier_ = &slot;
        Store().DeleteKey(slot.acceptedKey);
        Offer(slot, now);
      }
      break;
    }
  }
  if (nextMultiplier_ != nullptr && CheckComplete(*nextMultiplier_, now)) nextMultiplier_ = nullptr;
}

// One boost at a time, chosen at random from those free to be offered. It is recorded before the
// offer event, so a subscriber can accept it at once.
void IdleTemplateOpportunityManager::CheckBoost(std::int32_t now) {
  if (boosts_.empty()) return;
  if (boost_ == nullptr) {
    Slot* pick = Pick(boosts_, [this, now](Slot& slot) { return CanOffer(slot, now); });
    if (pick == nullptr) return;
    boost_ = pick;
    Store().DeleteKey(pick->acceptedKey);
    Offer(*pick, now);
  } else if (CheckComplete(*boost_, now)) {
    boost_ = nullptr;
  }
}

void IdleTemplateOpportunityManager::CheckReward(std::int32_t now) {
  if (rewards_.empty()) return;
  IdleTemplateGameManager* game = GameManager();
  Slot* pick = Pick(rewards_, [this, now, game](Slot& slot) {
    // CanOffer comes last because it may start a reward's lockout; rewards the game cannot show
    // now are ruled out before that.
    return std::find(rewardSet_.begin(), rewardSet_.end(), &slot) == rewardSet_.end() && game != nullptr &&
           game->CanShowRewardOpportunity(As<RewardOpportunity>(slot).type) && CanOffer(slot, now);
  });
  // A check adds at most one reward, even if several qualify.
  if (pick != nullptr) {
    rewardSet_.push_back(pick);
    Offer(*pick, now);
  }
  // By index: a subscriber may accept an offer while the set is walked.
  for (std::size_t i = 0; i < rewardSet_.size(); ++i)
    if (CheckComplete(*rewardSet_[i], now)) completedRewardSet_.push_back(rewardSet_[i]);
  // Finished rewards are removed after the walk, because erasing during it would shift the entries
  // and skip one.
  for (Slot* completed : completedRewardSet_)
    rewardSet_.erase(std::remove(rewardSet_.begin(), rewardSet_.end(), completed), rewardSet_.end());
  completedRewardSet_.clear();
}

// ---- accepting ------------------------------------------------------------------------------------

bool IdleTemplateOpportunityManager::AcceptMultiplier() {
  // An offered multiplier is accepted as it stands. While one is running, the press means the next
  // one, taken in exchange with the remaining time carried over.
  Slot* current = CurrentMultiplier();
  if (current == nullptr) return false;
  if (!Accepted(*current, EpochSeconds())) return Accept(*current, false);
  if (nextMultiplier_ != nullptr) return Accept(*nextMultiplier_, true);
  return false;
}

bool IdleTemplateOpportunityManager::AcceptBoost() { return boost_ != nullptr && Accept(*boost_, false); }

// Takes the first reward of this type in the set; another of the same type stays as it is.
bool IdleTemplateOpportunityManager::AcceptReward(RewardOpportunity::Type type) {
  for (Slot* slot : rewardSet_)
    if (As<RewardOpportunity>(*slot).type == type) return Accept(*slot, false);
  return false;
}

bool IdleTemplateOpportunityManager::Accept(Slot& slot, bool exchange) {
  IdleTemplateGameManager* game = GameManager();
  // One video at a time: a second press while one is under way would accept
  // twice, and a second exchange would find nothing left to carry over.
  if (game == nullptr || attemptingAccept_) return false;
  const std::int32_t acceptedAt = EpochSeconds();
  // Set before the advert is started, so that a callback running inside the call can clear it and
  // is not overwritten afterwards.
  attemptingAccept_ = true;
  platform::Ref<IdleTemplateOpportunityManager> self(this);
  Slot* target = &slot;
  const std::uint32_t generation = generation_;
  // Each ending finds the manager (and the rows it was given) still there, or does nothing.
  auto live = [self, generation]() -> IdleTemplateOpportunityManager* {
    IdleTemplateOpportunityManager* manager = self.get();
    return manager != nullptr && manager->generation_ == generation ? manager : nullptr;
  };
  const bool started = game->ShowOpportunityAdvert(
      [live, target, exchange, acceptedAt] {
        if (IdleTemplateOpportunityManager* manager = live()) manager->AcceptComplete(*target, exchange, acceptedAt);
      },
      [live] {
        if (IdleTemplateOpportunityManager* manager = live()) manager->attemptingAccept_ = false;
      },
      [live](const std::string&) {
        if (IdleTemplateOpportunityManager* manager = live()) manager->attemptingAccept_ = false;
      },
      slot.placement);
  if (!started) attemptingAccept_ = false;
  // True says that the advert started, not that the offer is accepted; that follows in
  // AcceptComplete.
  return started;
}

void IdleTemplateOpportunityManager::AcceptComplete(Slot& slot, bool exchange, std::int32_t acceptedAt) {
  attemptingAccept_ = false;
  const std::int32_t now = EpochSeconds();
  // Must run before the accepted time is stored, as it reads the old multiplier's time and moves
  // the stored id on. With now at 5000 and 200 left over, the new one is stored as accepted at
  // 5200.
  const std::int32_t extra = exchange ? Exchange(slot, now) : 0;
  Store().SetInt(slot.acceptedKey, Clamp32(static_cast<std::int64_t>(now) + extra));
  // A running opportunity stays in the set until it completes, even when its offer was withdrawn meanwhile.
  if (!InOfferedSet(slot)) offeredSet_.push_back(&slot);
  // The reported delay runs from the offer to the press, so the length of the video is not
  // counted.
  if (TemplateAnalyticsManager* analytics = idleInitialiser_ ? idleInitialiser_->analyticsManager() : nullptr)
    analytics->LogOpportunityAccepted(slot.placement,
                                      Clamp32(static_cast<std::int64_t>(acceptedAt) - OfferedTime(slot, now)));
  OnOfferActivated(slot.row.get());
}

// Makes the next multiplier current and returns the seconds its predecessor had left. Accepted at
// 1000 for 3600 and exchanged at 4000, that is 600. If the next one is already current, nothing is
// carried over.
std::int32_t IdleTemplateOpportunityManager::Exchange(Slot& next, std::int32_t now) {
  std::int64_t remaining = 0;
  if (Slot* current = CurrentMultiplier(); current != nullptr && current != &next) {
    if (const std::int32_t accepted = AcceptedTime(*current, now); accepted != 0) {
      // A current multiplier that ran out during the video leaves nothing to carry over.
      remaining = std::max<std::int64_t>(0, static_cast<std::int64_t>(current->row->duration) + accepted - now);
      // Replaced, not ended: it neither completes nor stays on offer.
      RemoveFromOfferedSet(*current);
    } else {
      // The chain started again at its first row while the video ran: that offer goes.
      RevokeOffer(*current, now);
    }
  }
  SetMultiplier(&next);
  nextMultiplier_ = nullptr;
  return Clamp32(remaining);
}

}  // namespace tv::tmpl
