// The idle game manager's side of the opportunities: it acquires the
// opportunity manager when it registers, drives its check once at game start
// and then every frame, turns its starts and completions into the economy's
// own events, and reads its factors for products, experience, speed and
// offline time.
#include <memory>
#include <string>
#include <utility>

#include "template/idle/idle_template_game_manager.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::tmpl {
namespace {
using Opportunity = MetaDataStorageIdleOpportunity;
}  // namespace

void IdleTemplateGameManager::OnRegister() {
  BasicTemplateGameManager::OnRegister();
  // A later cycle registers the manager again: one subscription each, to the manager of now.
  UnsubscribeOpportunities();
  opportunityManager_ = Initialiser().AcquireManager<IdleTemplateOpportunityManager>();
  opportunityActivated_ =
      platform::Delegate<void(const Opportunity*)>(this, &IdleTemplateGameManager::OnOpportunityActivated);
  opportunityComplete_ =
      platform::Delegate<void(const Opportunity*)>(this, &IdleTemplateGameManager::OnOpportunityComplete);
  opportunityManager_->OnOfferActivated += opportunityActivated_;
  opportunityManager_->OnComplete += opportunityComplete_;
}

void IdleTemplateGameManager::UnsubscribeOpportunities() {
  // Still alive after its shutdown: take the subscriptions out all the same.
  if (IdleTemplateOpportunityManager* opportunities = opportunityManager_.GetIfAlive()) {
    opportunities->OnOfferActivated -= opportunityActivated_;
    opportunities->OnComplete -= opportunityComplete_;
  }
  opportunityManager_.reset();
}

IdleTemplateOpportunityManager* IdleTemplateGameManager::OpportunityManager() const { return opportunityManager_.get(); }

void IdleTemplateGameManager::SetupScene(const std::shared_ptr<framework::IScene>& scene) {
  BasicTemplateGameManager::SetupScene(scene);
  // A start that outlived a restart of the managers finds this one shut down: nothing more to run.
  if (initialiser() == nullptr) return;
  // An opportunity that ran out while the game was away completes here, before the absence is paid.
  if (IdleTemplateOpportunityManager* opportunities = OpportunityManager()) opportunities->Check();
  if (!IsRegisteredForUpdate(framework::UpdateType::PerFrame)) RegisterForUpdate(framework::UpdateType::PerFrame);
  // Rewards left uncollected when the application last ended.
  ApplyDeferredCurrency();
  sceneSetUp_ = true;
  Online();
}

framework::UpdateState IdleTemplateGameManager::OnUpdate() {
  if (IdleTemplateOpportunityManager* opportunities = OpportunityManager()) opportunities->Check();
  return framework::UpdateState::Updating;
}

bool IdleTemplateGameManager::ShowOpportunityAdvert(Action completeAction, Action cancelledAction,
                                                    MessageAction failedAction, const std::string& placement) {
  return ShowVideoReward(AdvertServedReason::Opportunity, std::move(completeAction), std::move(cancelledAction),
                         std::move(failedAction), placement);
}

// ---- relays -------------------------------------------------------------------------------------

void IdleTemplateGameManager::OnOpportunityActivated(const Opportunity* opportunity) {
  if (const auto* boost = dynamic_cast<const MetaDataStorageIdleBoostOpportunity*>(opportunity)) {
    BoostHasStarted(boost->type);
    if (boost->type == MetaDataStorageIdleBoostOpportunity::Type::Speed)
      SpeedBoostHasStarted(static_cast<double>(boost->multiplier));
  } else if (dynamic_cast<const MetaDataStorageIdleMultiplierOpportunity*>(opportunity) != nullptr) {
    MultiplierHasStarted();
  }
}

void IdleTemplateGameManager::OnOpportunityComplete(const Opportunity* opportunity) {
  if (const auto* boost = dynamic_cast<const MetaDataStorageIdleBoostOpportunity*>(opportunity)) {
    BoostHasEnded(boost->type);
    if (boost->type == MetaDataStorageIdleBoostOpportunity::Type::Speed) SpeedBoostHasEnded();
  } else if (const auto* reward = dynamic_cast<const MetaDataStorageIdleRewardOpportunity*>(opportunity)) {
    // Without a listener nobody could ever collect it: nothing is deferred.
    if (RewardHasTriggered.IsEmpty()) return;
    auto change = std::make_shared<DeferredCurrencyChange>(*this, Yield() * static_cast<double>(reward->multiplier));
    RewardHasTriggered(reward->type, change);
  } else if (dynamic_cast<const MetaDataStorageIdleMultiplierOpportunity*>(opportunity) != nullptr) {
    MultiplierHasEnded();
  }
}

// ---- factors ------------------------------------------------------------------------------------

double IdleTemplateGameManager::SpeedBoostMultiplier() const {
  IdleTemplateOpportunityManager* opportunities = OpportunityManager();
  return opportunities != nullptr ? opportunities->SpeedBoostMultiplier() : 1.0;
}

double IdleTemplateGameManager::OpportunityProductMultiplier() const {
  IdleTemplateOpportunityManager* opportunities = OpportunityManager();
  return opportunities != nullptr ? opportunities->ProductMultiplier() : 1.0;
}

std::int32_t IdleTemplateGameManager::OpportunityXpMultiplier() const {
  IdleTemplateOpportunityManager* opportunities = OpportunityManager();
  return opportunities != nullptr ? opportunities->XpMultiplier() : 1;
}

double IdleTemplateGameManager::OpportunityOfflineProductMultiplier(std::int32_t offlineTime,
                                                                    std::int32_t duration) const {
  IdleTemplateOpportunityManager* opportunities = OpportunityManager();
  return opportunities != nullptr ? opportunities->GetOfflineProductMultiplier(offlineTime, duration) : 1.0;
}

}  // namespace tv::tmpl
