// The rewarded-video opportunities of the idle game: the income multiplier
// chain, one boost at a time and rewards. An opportunity is offered, accepted
// by watching a rewarded video, runs for its duration and completes; an offer
// not taken is revoked. Whole-second lockouts space the offers.
//
// Offer and acceptance times live in the preference store (whole UTC epoch
// seconds) under "IdleGameOpportunityManager_Offered_" / "_Accepted_" plus the
// row's placement, and the current multiplier's id under
// "IdleGameOpportunityManager_MultiplierID", so a running multiplier survives
// a restart. Everything else (what is on offer, the current boost, the
// rewards, the last completion and revocation) starts empty.
//
// The manager has no interface of its own: the menus and the game subscribe
// to its events and call the accept operations; the idle game manager drives
// Check once per frame and turns completions into currency, experience and
// speed. It is acquired by the idle game manager when that registers, and
// reaches the rest through its initialiser, which must be the idle one.
//
// Check with nothing on offer or due allocates nothing: the placements and
// their keys are built once when the rows are read, and the sets are sized to
// the tables. Main thread only; video callbacks arrive on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/managers/manager.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"

namespace tv::tmpl {

class IdleTemplateGameManager;
class IdleTemplateInitialiser;
class MetaDataStorageIdle;

class IdleTemplateOpportunityManager final : public framework::Manager {
  TV_REFLECTABLE(IdleTemplateOpportunityManager);

 public:
  using Opportunity = MetaDataStorageIdleOpportunity;
  using MultiplierOpportunity = MetaDataStorageIdleMultiplierOpportunity;
  using BoostOpportunity = MetaDataStorageIdleBoostOpportunity;
  using RewardOpportunity = MetaDataStorageIdleRewardOpportunity;

  // ---- key pieces -------------------------------------------------------------------------
  static constexpr const char* OpportunityManagerKeyPrefix = "IdleGameOpportunityManager";
  static constexpr const char* OfferedKey = "Offered";
  static constexpr const char* AcceptedKey = "Accepted";
  static constexpr const char* MultiliperIdKey = "MultiplierID";
  static constexpr const char* OpportunityManagerOfferedKey = "IdleGameOpportunityManager_Offered";
  static constexpr const char* OpportunityManagerAcceptedKey = "IdleGameOpportunityManager_Accepted";
  static constexpr const char* OpportunityManagerMultiplierIdKey = "IdleGameOpportunityManager_MultiplierID";

  IdleTemplateOpportunityManager();
  ~IdleTemplateOpportunityManager() override;

  // ---- events (each carries the opportunity's row) -----------------------------------------
  // Newly offered.
  platform::Event<const Opportunity*> OnOffer;
  // An unaccepted offer was withdrawn.
  platform::Event<const Opportunity*> OnOfferRevoked;
  // Its video completed: the opportunity runs.
  platform::Event<const Opportunity*> OnOfferActivated;
  // Every check while it runs: (real epoch seconds - accepted time) / duration
  // (negative while an exchanged multiplier waits for its start).
  platform::Event<const Opportunity*, float> OnProgress;
  // Every check while an offer with an offer duration is open: (elapsed /
  // offer duration, offer duration - elapsed), elapsed from the offered time.
  platform::Event<const Opportunity*, float, float> OnOfferProgress;
  // An accepted opportunity has run its duration.
  platform::Event<const Opportunity*> OnComplete;

  // ---- queries ------------------------------------------------------------------------------
  bool HasBoost() const { return boost_ != nullptr; }
  bool HasActiveBoost() const;
  bool HasMultiplier() const { return CurrentMultiplier() != nullptr; }
  bool HasActiveMultiplier() const;
  bool MultiplierAccepted() const { return HasActiveMultiplier(); }
  bool HasReward() const { return !rewardSet_.empty(); }
  bool HasActiveReward() const;
  // The current multiplier's accepted time + duration; 0 without one.
  std::int32_t MultiplierEndTime() const;
  // The current multiplier's factor; 0 without one.
  float MultiplierValue() const;
  // The accepted multiplier's factor (else 1) times an accepted Income boost's (else 1).
  double ProductMultiplier() const;
  // An accepted XP boost's factor truncated toward zero; else 1.
  std::int32_t XpMultiplier() const;
  // An accepted Speed boost's factor; else 1.
  double SpeedBoostMultiplier() const;
  // True with the factor when the current boost is accepted and of the type; else false and 0.
  bool GetActiveBoost(BoostOpportunity::Type type, float& multiplier) const;
  // The factor on the earnings of an absence that began at `offlineTime` and
  // is paid for `maximumDuration` seconds: 1 without an accepted multiplier;
  // with f the part of the absence it covered, f x its factor + (1 - f).
  double GetOfflineProductMultiplier(std::int32_t offlineTime, std::int32_t maximumDuration) const;

  // The current multiplier (resolved through the stored id), the next one
  // while it is on offer, the current boost; none when there is none.
  const MultiplierOpportunity* Multiplier() const;
  const MultiplierOpportunity* NextMultiplier() const;
  const BoostOpportunity* Boost() const;
  // The rewards on offer or running, in the order they were offered.
  std::vector<const RewardOpportunity*> RewardSet() const;
  // A rewarded video for an accept is under way.
  bool AttemptingAccept() const { return attemptingAccept_; }

  // Whether the opportunity may be offered now: videos may be shown for its
  // placement, its own lockout has passed since its last offer (when it has
  // an offer duration) or acceptance, and the global lockout since the last
  // completion or revocation. False for a row not in the tables.
  bool CanOffer(const Opportunity& opportunity);
  // The stored offered time, 0 when there is none; a reward row without one
  // is stamped with now first.
  std::int32_t GetOfferedTime(const Opportunity& opportunity);
  // The stored start of the accepted period; 0 when it is not accepted.
  std::int32_t GetAcceptedTime(const Opportunity& opportunity) const;

  // The seconds the store may hold ahead of now: anything further ahead comes
  // from a clock that was set back, and reads as absent. The longest run the
  // tables allow: the longest duration, or the whole multiplier chain when
  // exchanges stack its links.
  std::int32_t MaximumFutureTime() const { return maximumFutureTime_; }

  // ---- commands -------------------------------------------------------------------------------
  // The per-frame step: the multiplier chain, then the boost, then the rewards.
  void Check();
  // Each accept shows the opportunity's rewarded video and answers whether it
  // started; while one is under way every accept answers false.
  // No current multiplier: false. Not accepted: accepts it. Accepted with the
  // next on offer: accepts the next as an exchange. Otherwise false.
  bool AcceptMultiplier();
  // Accepts the current boost (again: its period restarts); false without one.
  bool AcceptBoost();
  // Accepts the first reward of the type on offer; false when none is.
  bool AcceptReward(RewardOpportunity::Type type);

  // The initialiser as the idle one: InvalidOperationException once shut
  // down, InvalidCastException for another kind.
  IdleTemplateInitialiser& Initialiser() const;

 protected:
  // Reads the tables and the global lockout.
  void OnInitialise() override;
  // Checks the initialiser's kind; reads the tables again when the game data changed.
  void OnRegister() override;

 private:
  // One row with its placement and keys, built once.
  struct Slot {
    platform::AssetRef<Opportunity> row;
    std::string placement;
    std::string offeredKey;
    std::string acceptedKey;
  };
  template <class TRow>
  static const TRow& As(const Slot& slot) {
    return static_cast<const TRow&>(*slot.row.shared());
  }

  void LoadRows();
  void FillSlots(std::vector<Slot>& slots, const std::vector<platform::AssetRef<Opportunity>>& rows);
  Slot* FindSlot(const Opportunity& opportunity);
  const Slot* FindSlot(const Opportunity& opportunity) const;
  IdleTemplateGameManager* GameManager() const;

  // ---- stored state ----
  Slot* CurrentMultiplier() const;
  void SetMultiplier(const Slot* slot);
  // The stored time, or none when absent, 0 or too far ahead of now.
  bool ReadTime(const std::string& key, std::int32_t now, std::int32_t& time) const;
  std::int32_t AcceptedTime(const Slot& slot, std::int32_t now) const;
  bool Accepted(const Slot& slot, std::int32_t now) const { return AcceptedTime(slot, now) != 0; }
  std::int32_t OfferedTime(Slot& slot, std::int32_t now);

  // ---- the steps ----
  bool CanOffer(Slot& slot, std::int32_t now);
  bool CanShowVideoReward(const Slot& slot) const;
  void Offer(Slot& slot, std::int32_t now);
  bool InvokeOffer(Slot& slot);
  void RevokeOffer(Slot& slot, std::int32_t now);
  void CompleteReward(Slot& slot, std::int32_t now);
  bool CheckComplete(Slot& slot, std::int32_t now);
  void CheckMultiplier(std::int32_t now);
  void CheckBoost(std::int32_t now);
  void CheckReward(std::int32_t now);
  // The first row that qualifies, from a random start; none when none does.
  template <class Qualifies>
  Slot* Pick(std::vector<Slot>& slots, Qualifies qualifies);
  bool Accept(Slot& slot, bool exchange);
  void AcceptComplete(Slot& slot, bool exchange, std::int32_t acceptedAt);
  std::int32_t Exchange(Slot& next, std::int32_t now);
  bool InOfferedSet(const Slot& slot) const;
  bool RemoveFromOfferedSet(const Slot& slot);

  // The table rows in authored order (the chain by its ids).
  std::vector<Slot> multipliers_;
  std::vector<Slot> boosts_;
  std::vector<Slot> rewards_;
  // The game data the rows came from; a new copy means new rows.
  platform::Ref<MetaDataStorageIdle> source_;
  // Bumped whenever the rows are read again: a video callback of the old rows is dropped.
  std::uint32_t generation_ = 0;
  std::int32_t maximumFutureTime_ = 0;

  // ---- in memory, lost at restart ----
  std::vector<const Slot*> offeredSet_;
  std::int32_t minimumLockout_ = 0;
  std::int32_t previousCompleteTime_ = 0;
  std::int32_t previousRevokeTime_ = 0;
  bool attemptingAccept_ = false;
  Slot* nextMultiplier_ = nullptr;
  Slot* boost_ = nullptr;
  std::vector<Slot*> rewardSet_;
  std::vector<Slot*> completedRewardSet_;

  platform::Ref<IdleTemplateInitialiser> idleInitialiser_;
  mutable platform::Ref<IdleTemplateGameManager> gameManager_;
};

}  // namespace tv::tmpl
