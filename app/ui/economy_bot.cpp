/*
 * Plays the economy from a poll before each frame. Poll finds the manager, subscribes to its
 * offline event through Follow, collects a waiting offline change, then levels up and accepts
 * offers on a timetable. The offline event only stores the change; Collect decides between video
 * and plain payment, and both end in Credit. Read copies the final level and world, which Line and
 * Json report with the counters.
 */
#include "app/ui/economy_bot.hpp"

#include <cstdio>
#include <vector>

#include "framework/startup/manager_root.hpp"
#include "platform/engine/engine.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"

namespace tv::app {

namespace {

using Economy = tmpl::IdleTemplateGameManager;

Economy* FindEconomy() {
  auto* root = framework::ManagerRoot::Find();
  if (root == nullptr) return nullptr;
  for (Economy* manager : root->GetManagerImplementerList<Economy>()) {
    if (manager != nullptr) return manager;
  }
  return nullptr;
}

// More level-ups than this in one frame would be a table without experience.
constexpr int kLevelUpsPerFrame = 8;

}  // namespace

EconomyBot::~EconomyBot() {
  if (Economy* economy = economy_.get()) {
    economy->OfflineHasEnded -=
        platform::Delegate<void(std::int32_t, const ChangePtr&)>(this, &EconomyBot::OnOfflineHasEnded);
  }
}

void EconomyBot::Follow(Economy& economy) {
  // Poll calls this every frame, so the early return keeps the handler from being added twice.
  if (economy_.get() == &economy) return;
  if (Economy* previous = economy_.get()) {
    previous->OfflineHasEnded -=
        platform::Delegate<void(std::int32_t, const ChangePtr&)>(this, &EconomyBot::OnOfflineHasEnded);
  }
  // Before the start of the game sets the scene up, where the absence is paid.
  economy.OfflineHasEnded += platform::Delegate<void(std::int32_t, const ChangePtr&)>(this, &EconomyBot::OnOfflineHasEnded);
  economy_ = platform::Ref<Economy>(&economy);
}

void EconomyBot::OnOfflineHasEnded(std::int32_t duration, const ChangePtr& change) {
  // A second popup before the first was collected: the first is credited as it stands.
  if (offline_) Credit(offline_);
  // The new change restarts the wait and may ask for a video again, while the seconds add up:
  // absences of 600 and 300 report 900.
  offline_ = change;
  offlineSeconds_ += duration;
  offlineAt_ = -1;
  offlineAsked_ = false;
}

void EconomyBot::Credit(const ChangePtr& change) {
  if (!change) return;
  offlineCredited_ += change->LinkedAmount();
  change->Release();
  // The argument may be offline_ itself, so the reset comes last, after the amount is read and the
  // change released. A change linked to the stored one clears it too.
  if (change == offline_ || (change->Link() && change->Link() == offline_)) offline_.reset();
}

void EconomyBot::Collect(double now, Economy& economy) {
  if (offlineAsked_) return;
  if (offlineAt_ < 0) offlineAt_ = now;
  if (economy.OfflineEarningsAdvertAvailable()) {
    // Set before the request, so later polls neither ask again nor pay plainly while the video is
    // pending.
    offlineAsked_ = true;
    economy.OfflineRewardAdvert(offline_, [this](bool success, const ChangePtr& change) {
      offlineVideo_ = offlineVideo_ || success;
      Credit(change);
    });
    return;
  }
  // The wait runs from the first poll that saw the change: seen at 12.0 with no video on offer, it
  // is credited from 15.0 on.
  if (now - offlineAt_ >= kOfflineVideoWait) Credit(offline_);
}

bool EconomyBot::AcceptOne(Economy& economy) {
  tmpl::IdleTemplateOpportunityManager* opportunities = economy.OpportunityManager();
  if (opportunities == nullptr || opportunities->AttemptingAccept() || economy.Busy()) return false;
  // With a multiplier already active, this goes ahead only if there is a next one to move to.
  if (opportunities->HasMultiplier() &&
      (!opportunities->HasActiveMultiplier() || opportunities->NextMultiplier() != nullptr))
    return opportunities->AcceptMultiplier();
  if (opportunities->HasBoost() && !opportunities->HasActiveBoost()) return opportunities->AcceptBoost();
  for (const tmpl::MetaDataStorageIdleRewardOpportunity* reward : opportunities->RewardSet()) {
    // An accepted time of 0 marks a reward not yet taken; only the first such reward is tried.
    if (opportunities->GetAcceptedTime(*reward) == 0) return opportunities->AcceptReward(reward->type);
  }
  return false;
}

void EconomyBot::Poll(platform::Engine& engine) {
  Economy* economy = FindEconomy();
  if (economy == nullptr) return;
  Follow(*economy);
  const double now = engine.Times().time;
  // Stands before the plays_ and GameStarted checks, so offline earnings are collected even after
  // TurnOff.
  if (offline_) Collect(now, *economy);
  if (!plays_ || !economy->GameStarted()) return;
  // The cap bounds the loop: of 10 level-ups available, 8 happen in this frame and 2 in the next.
  for (int i = 0; i < kLevelUpsPerFrame && economy->LevelUpAvailable(); ++i) {
    if (ChangePtr change = economy->LevelUp(economy->LevelUpReward())) change->Release();
    ++levelUps_;
  }
  if (nextOfferAt_ < 0) nextOfferAt_ = now + kFirstOfferAt;
  if (now < nextOfferAt_) return;
  // Steps from the planned moment, not from now, so late frames cause no drift: a first poll in
  // play at 2 s gives 12, 27, 42. The moment is used up even when nothing is accepted.
  nextOfferAt_ += kOfferInterval;
  if (AcceptOne(*economy)) ++offers_;
}

void EconomyBot::Read() {
  Economy* economy = economy_.get();
  // With the manager gone, the values of the last Read stay, or 0 if there was none.
  if (economy == nullptr) return;
  level_ = economy->Level() + 1;
  world_ = economy->World();
}

std::string EconomyBot::Line() const {
  std::string offline = "-";
  if (offlineSeconds_ > 0) {
    char text[64];
    // For example, 3600 seconds credited with 12.5 through a video read "3600s/12.50/video".
    std::snprintf(text, sizeof text, "%ds/%.2f%s", offlineSeconds_, offlineCredited_, offlineVideo_ ? "/video" : "");
    offline = text;
  }
  return "economy: level=" + std::to_string(level_) + " levelups=" + std::to_string(levelUps_) +
         " world=" + std::to_string(world_) + " offers=" + std::to_string(offers_) + " offline=" + offline;
}

nlohmann::ordered_json EconomyBot::Json() const {
  return {{"level", level_},
          {"levelUps", levelUps_},
          {"world", world_},
          {"offers", offers_},
          {"offlineSeconds", offlineSeconds_},
          {"offlineCredited", offlineCredited_},
          {"offlineVideo", offlineVideo_}};
}

}  // namespace tv::app
