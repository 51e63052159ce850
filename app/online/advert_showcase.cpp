/*
 * Polled before each frame, this asks the game manager for one rewarded video and for
 * interstitials at regular breaks, and tallies requests against acceptances. Time runs from the
 * first poll that finds the game started, not from engine start. Read takes a separate tally from
 * the advert network's own record, so what was agreed can be compared with what was shown. Line
 * formats the stored values, so Read has to run first for the shown counts and readiness to be
 * current.
 */
#include "app/online/advert_showcase.hpp"

#include "framework/startup/manager_root.hpp"
#include "platform/core/logger.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/gamemanager/basic_template_game_manager.hpp"
#include "template/startup/base_template_initialiser.hpp"

namespace tv::app {

namespace {

// The game manager the game's start-up acquired last, of whatever concrete type.
tmpl::BasicTemplateGameManager* GameManager() {
  auto* initialiser = platform::SceneObject::FindFirstOfType<tmpl::BaseTemplateInitialiser>();
  // Before the initialiser is activated this yields null, which Poll treats as "not started yet"
  // and tries again next frame.
  if (initialiser == nullptr || !initialiser->activated()) return nullptr;
  return dynamic_cast<tmpl::BasicTemplateGameManager*>(initialiser->BaseGameManager());
}

}  // namespace

void AdvertShowcase::Poll(platform::Engine& engine) {
  tmpl::BasicTemplateGameManager* game = GameManager();
  if (game == nullptr || !game->GameStarted()) return;
  const double now = engine.Times().time;
  // A negative value means the start is not yet recorded, so the clock is latched once.
  if (startedAt_ < 0) startedAt_ = now;
  const double since = now - startedAt_;
  try {
    if (!rewardedDone_ && since >= kRewardedVideoAfterSeconds) {
      // Set before the call, so a throwing request is logged once and not repeated every frame.
      rewardedDone_ = true;
      ++rewardedAsked_;
      if (game->ShowVideoReward(tmpl::AdvertServedReason::Opportunity, {}, {}, {})) ++rewardedAccepted_;
    }
    // The threshold moves with the number asked: 30 s, 60 s, 90 s. Each poll asks at most once, so
    // a jump to 95 s with none asked is caught up over three polls.
    if (since >= kBreakEverySeconds * (breaksAsked_ + 1)) {
      ++breaksAsked_;
      if (game->ShowInterstitial(tmpl::AdvertServedReason::CloseMenu, {}, {})) ++breaksAccepted_;
    }
  } catch (const std::exception& e) {
    platform::Logger::Get().LogException(e);
  }
}

void AdvertShowcase::Read(platform::Engine& engine) {
  // Starting from zero keeps a second Read from adding the same shows twice.
  counts_ = {};
  if (platform::AdsSdk* sdk = platform::AdsSdk::Find(engine)) {
    for (const platform::AdsSdk::Show& show : sdk->ShowsOf(platform::AdsKind::Rewarded))
      counts_.rewardedVideos += show.closed && show.outcome == platform::AdsShowOutcome::Watched ? 1 : 0;
    // An interstitial counts unless its show failed, while a rewarded video must be both closed
    // and watched.
    for (const platform::AdsSdk::Show& show : sdk->ShowsOf(platform::AdsKind::Interstitial))
      counts_.interstitials += show.outcome != platform::AdsShowOutcome::ShowFailed ? 1 : 0;
  }
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  tmpl::TemplateAdvertManager* adverts = nullptr;
  ready_ = root != nullptr && root->TryGetManager(adverts) && adverts != nullptr && adverts->Ready();
}

std::string AdvertShowcase::Line() const {
  return "adverts: rv=" + std::to_string(counts_.rewardedVideos) + " int=" + std::to_string(counts_.interstitials) +
         " asked-rv=" + std::to_string(rewardedAsked_) + "/" + std::to_string(rewardedAccepted_) +
         " asked-int=" + std::to_string(breaksAsked_) + "/" + std::to_string(breaksAccepted_) +
         " ready=" + (ready_ ? "yes" : "no");
}

}  // namespace tv::app
