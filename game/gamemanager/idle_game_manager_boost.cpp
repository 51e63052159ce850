// Boost mode after an accepted reward, the hold-back of offers after it, and
// the game's own offer button.
#include "framework/logging/debug_logging.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/hud/advert_ui_controller.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/workout/gameplay_manager_workout.hpp"
#include "platform/core/logger.hpp"
#include "platform/engine/time.hpp"

namespace tv::game {

// Accepting a reward during a boost refills the timer instead of adding to it: with 6 s left the
// boost runs 15 s more, not 21.
void IdleGameManager::StartSteroidMode(RewardType rewardType) {
  steroidModeActive = true;
  steroidModeTimer = SteroidModeDuration;
  // Has to be stored before the visuals are shown, as ShowBoostVisuals reads it; FinaliseLoad
  // needs it again when a scene loads during the boost.
  previousAcceptedType = rewardType;
  ShowBoostVisuals(Zone());
}

void IdleGameManager::ShowBoostVisuals(std::int32_t zone) {
  // Zone 0 is the road and any other zone the workout. A missing controller only loses the
  // visuals; the boost's timing does not depend on it.
  if (zone == 0) {
    if (GameplayManager* road = RoadController()) road->ShowAdvertReward(previousAcceptedType);
  } else if (GameplayManagerWorkOut* workout = WorkoutController()) {
    workout->ShowAdvertReward(previousAcceptedType);
  }
}

void IdleGameManager::Tick() {
  IdleTemplateGameManager::Tick();
  if (!steroidModeActive) return;
  steroidModeTimer -= platform::Time::DeltaTime();
  // EndSteroidMode clears the flag, so the end is handled once even when a long frame takes the
  // timer well below 0.
  if (steroidModeTimer <= 0) EndSteroidMode();
}

void IdleGameManager::EndSteroidMode() {
  steroidModeActive = false;
  RestartHoldBack();
  if (Zone() == 0) {
    if (GameplayManager* road = RoadController()) road->SteroidModeController_SteroidModeOver();
  } else if (GameplayManagerWorkOut* workout = WorkoutController()) {
    workout->SteroidModeController_SteroidModeOver();
  }
}

// Relies on the offers' values being in order. Both ends count: Offer5 has a button in world 0,
// Offer6 only in world 1, and other worlds have none.
bool IdleGameManager::OfferButtonShows(RewardType type, std::int32_t world) {
  if (world == 0) return type >= RewardType::Offer1 && type <= RewardType::Offer5;
  if (world == 1) return type >= RewardType::Offer6 && type <= RewardType::Offer10;
  return false;
}

bool IdleGameManager::HoldingBackOffers() const { return waitToShowOfferRoutine.IsRunning(); }

void IdleGameManager::RestartHoldBack() {
  // An older wait left running would clear offerShown too early: restarted after 40 s, offers
  // would return 20 s later instead of 60.
  if (waitToShowOfferRoutine.IsRunning()) StopRoutine(waitToShowOfferRoutine);
  waitToShowOfferRoutine = StartRoutine(WaitToReshowOffers());
}

platform::StepRoutine IdleGameManager::WaitToReshowOffers() {
  // A stop during the wait leaves offerShown true, which suits RestartHoldBack: the next run sets
  // it again and clears it at its own end.
  offerShown = true;
  co_yield platform::WaitSeconds{ReshowOffersDelay};
  offerShown = false;
}

void IdleGameManager::OnOffer(const tmpl::MetaDataStorageIdleOpportunity* opportunity) {
  const auto* reward = dynamic_cast<const tmpl::MetaDataStorageIdleRewardOpportunity*>(opportunity);
  // Other kinds of opportunity, and rewards arriving during a boost, are dropped before they are
  // logged or touch offerShown.
  if (reward == nullptr || steroidModeActive) return;
  platform::Logger::Get().Log(platform::LogType::Log, framework::DebugLogging::GetLogCategory(*this),
                              "Offered " + reward->Placement());
  const RewardType type = reward->type;
  // A random reward has no button of its own, but while it is on offer no other may be.
  if (type == RewardType::Random) offerShown = true;
  const std::int32_t world = World();
  if (!OfferButtonShows(type, world)) return;
  if (AdvertUiController* button = advertUiController.get()) {
    // World and zone are written before DetermineAdvert, so the button already holds the current
    // place when it picks its advert.
    button->currentWorld = world;
    button->currentZone = Zone();
    button->DetermineAdvert(type, CurrentExperiment());
  }
  // Set even when no button controller is alive, so further rewards are refused until a hold-back
  // has run out.
  offerShown = true;
}

void IdleGameManager::OnOfferRevoked(const tmpl::MetaDataStorageIdleOpportunity* opportunity) {
  const auto* reward = dynamic_cast<const tmpl::MetaDataStorageIdleRewardOpportunity*>(opportunity);
  if (reward == nullptr) return;
  // A revoked offer starts the full wait as well, so the next one cannot follow at once.
  RestartHoldBack();
  platform::Logger::Get().Log(platform::LogType::Log, framework::DebugLogging::GetLogCategory(*this),
                              "Revoked " + reward->Placement());
  if (AdvertUiController* button = advertUiController.get()) button->HideOffer();
}

}  // namespace tv::game
