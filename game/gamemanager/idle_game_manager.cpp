// Hooks, life cycle, the zone operations and the routing of the economy's and
// the opportunity manager's events into the loaded scene's controller.
#include "game/gamemanager/idle_game_manager.hpp"

#include "framework/scenes/scene_interface.hpp"
#include "game/hud/advert_ui_controller.hpp"
#include "game/hud/transition_controller.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/workout/gameplay_manager_workout.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::game {

TV_TYPE(IdleGameManager, tmpl::IdleTemplateGameManager, "Tarvolin")
TV_TYPE_END

namespace {

// The manager's handler as a delegate that an equal one removes again.
template <class... Args>
platform::Delegate<void(Args...)> Handler(IdleGameManager* manager, void (IdleGameManager::*method)(Args...)) {
  return platform::Delegate<void(Args...)>(manager, method);
}

}  // namespace

IdleGameManager::IdleGameManager() = default;
IdleGameManager::~IdleGameManager() = default;

bool IdleGameManager::CanShowRewardOpportunity(RewardType type) const {
  (void)type;
  return !offerShown;
}

std::optional<tmpl::ExperimentMode> IdleGameManager::CurrentExperiment() const {
  auto* initialiser = dynamic_cast<tmpl::IdleTemplateInitialiser*>(TemplateInitialiser());
  if (initialiser == nullptr) return std::nullopt;
  return initialiser->CurrentExperiment().Mode();
}

GameplayManager* IdleGameManager::RoadController() const { return gameplayManager.get(); }
GameplayManagerWorkOut* IdleGameManager::WorkoutController() const { return gameplayManagerWork.get(); }

std::vector<std::int32_t> IdleGameManager::UnlockedZones() const {
  std::vector<std::int32_t> zones;
  const std::int32_t count = ZoneCount();
  for (std::int32_t zone = 0; zone < count; ++zone)
    if (GetZoneUnlocked(zone)) zones.push_back(zone);
  return zones;
}

// ---- zones -------------------------------------------------------------------------------------

void IdleGameManager::SetZone(std::int32_t zone) { SelectZone(zone); }

void IdleGameManager::UnlockZoneNow(std::int32_t zone) {
  if (!CanUnlockZone(zone, false)) return;
  UnlockZone(zone);
  SelectZone(zone);
  if (GameplayManagerWorkOut* workout = WorkoutController()) workout->RefreshZoneUnlock();
}

void IdleGameManager::AcceptReward(RewardType rewardType) {
  if (tmpl::IdleTemplateOpportunityManager* opportunities = OpportunityManager())
    opportunities->AcceptReward(rewardType);
}

// ---- scene set-up and the event routing ----------------------------------------------------------

void IdleGameManager::SetupScene(const SceneRef& scene) {
  IdleTemplateGameManager::SetupScene(scene);
  advertUiController = platform::SceneObject::FindFirstOfType<AdvertUiController>();
  if (!subscribed_) {
    subscribed_ = true;
    WorldHasChanged += Handler(this, &IdleGameManager::OnWorldHasChanged);
    UpgradeHasChangedLevel += Handler(this, &IdleGameManager::OnUpgradeHasChangedLevel);
    RewardHasTriggered += Handler(this, &IdleGameManager::OnRewardHasTriggered);
    MultiplierHasStarted += Handler(this, &IdleGameManager::OnMultiplierHasStarted);
    MultiplierHasEnded += Handler(this, &IdleGameManager::OnMultiplierHasEnded);
    SpeedBoostHasStarted += Handler(this, &IdleGameManager::OnSpeedBoostHasStarted);
    SpeedBoostHasEnded += Handler(this, &IdleGameManager::OnSpeedBoostHasEnded);
    PlayerHasLevelledUp += Handler(this, &IdleGameManager::OnPlayerHasLevelledUp);
    ZoneHasUnlocked += Handler(this, &IdleGameManager::OnZoneHasUnlocked);
    if (tmpl::IdleTemplateOpportunityManager* opportunities = OpportunityManager()) {
      subscribedOpportunities_ = opportunities;
      opportunities->OnOffer += Handler(this, &IdleGameManager::OnOffer);
      opportunities->OnOfferRevoked += Handler(this, &IdleGameManager::OnOfferRevoked);
    }
  }
  // The button's event is subscribed once per button: a second set-up must
  // not make one press accept twice.
  if (AdvertUiController* button = advertUiController.get(); button != nullptr && subscribedButton_ != button) {
    subscribedButton_ = button;
    button->rewardPressed += Handler(this, &IdleGameManager::AcceptReward);
  }
  transitionController = platform::SceneObject::FindFirstOfType<TransitionController>();
}

void IdleGameManager::Unsubscribe() {
  if (AdvertUiController* button = subscribedButton_.get())
    button->rewardPressed -= Handler(this, &IdleGameManager::AcceptReward);
  subscribedButton_.reset();
  if (!subscribed_) return;
  subscribed_ = false;
  WorldHasChanged -= Handler(this, &IdleGameManager::OnWorldHasChanged);
  UpgradeHasChangedLevel -= Handler(this, &IdleGameManager::OnUpgradeHasChangedLevel);
  RewardHasTriggered -= Handler(this, &IdleGameManager::OnRewardHasTriggered);
  MultiplierHasStarted -= Handler(this, &IdleGameManager::OnMultiplierHasStarted);
  MultiplierHasEnded -= Handler(this, &IdleGameManager::OnMultiplierHasEnded);
  SpeedBoostHasStarted -= Handler(this, &IdleGameManager::OnSpeedBoostHasStarted);
  SpeedBoostHasEnded -= Handler(this, &IdleGameManager::OnSpeedBoostHasEnded);
  PlayerHasLevelledUp -= Handler(this, &IdleGameManager::OnPlayerHasLevelledUp);
  ZoneHasUnlocked -= Handler(this, &IdleGameManager::OnZoneHasUnlocked);
  if (tmpl::IdleTemplateOpportunityManager* opportunities = subscribedOpportunities_.get()) {
    opportunities->OnOffer -= Handler(this, &IdleGameManager::OnOffer);
    opportunities->OnOfferRevoked -= Handler(this, &IdleGameManager::OnOfferRevoked);
  }
  subscribedOpportunities_.reset();
}

void IdleGameManager::OnShutdown() {
  Unsubscribe();
  IdleTemplateGameManager::OnShutdown();
}

void IdleGameManager::OnWorldHasChanged(std::int32_t previous, std::int32_t current) {
  (void)previous;
  (void)current;
  if (GameplayManager* road = RoadController())
    road->ChangeWorld(World());
  else if (GameplayManagerWorkOut* workout = WorkoutController())
    workout->ChangeWorldFans(World(), UnlockedZones());
  // After the new world's look is set up.
  if (steroidModeActive) EndSteroidMode();
}

void IdleGameManager::OnUpgradeHasChangedLevel(tmpl::IdleUpgrade upgrade, std::int32_t level) {
  GameplayManager* road = RoadController();
  GameplayManagerWorkOut* workout = WorkoutController();
  const bool roadZone = Zone() == 0;
  switch (upgrade) {
    case tmpl::IdleUpgrade::Product:
      if (roadZone) {
        if (road != nullptr) road->LoadCorrectBurden(level, true);
      } else if (workout != nullptr) {
        workout->start = false;
        workout->LoadBurden(Zone() - 1, level);
      }
      break;
    case tmpl::IdleUpgrade::ProcessingCapacity1:
      if (roadZone) {
        if (road != nullptr) road->SetFanLevel(ProcessingCapacity1());
      } else if (workout != nullptr) {
        workout->IncrementFans(Zone() - 1);
      }
      break;
    case tmpl::IdleUpgrade::ProcessingRate:
      if (roadZone) {
        if (road != nullptr) road->SetSpeed(static_cast<float>(ProcessingRateMultiplier()), level);
      } else if (workout != nullptr) {
        workout->SetSpeed();
      }
      break;
    default:
      break;
  }
  if (road != nullptr) road->IncremenetUpgradesPurchased();
}

void IdleGameManager::OnRewardHasTriggered(RewardType type, const DeferredCurrencyChangePtr& change) {
  (void)change;
  StartSteroidMode(type);
}

void IdleGameManager::OnMultiplierHasStarted() {
  if (GameplayManager* road = RoadController()) road->ToggleCompanion(true);
}

void IdleGameManager::OnMultiplierHasEnded() {
  if (GameplayManager* road = RoadController()) road->ToggleCompanion(false);
}

void IdleGameManager::OnSpeedBoostHasStarted(double multiplier) {
  (void)multiplier;
  if (GameplayManager* road = RoadController()) {
    road->SetSpeed(static_cast<float>(ProcessingRateMultiplier() * SpeedBoostMultiplier()),
                   ProcessingRateMultiplierLevel());
    road->ToggleSpeedBoostMode(true);
  }
}

void IdleGameManager::OnSpeedBoostHasEnded() {
  if (GameplayManager* road = RoadController()) {
    road->SetSpeed(static_cast<float>(ProcessingRateMultiplier()), ProcessingRateMultiplierLevel());
    road->ToggleSpeedBoostMode(false);
  }
}

void IdleGameManager::OnPlayerHasLevelledUp(std::int32_t level) {
  (void)level;
  if (GameplayManagerWorkOut* workout = WorkoutController()) workout->LevelledUp();
}

void IdleGameManager::OnZoneHasUnlocked(std::int32_t zone) {
  if (GameplayManagerWorkOut* workout = WorkoutController()) workout->ZoneUnlocked(zone - 1);
  if (steroidModeActive) ShowBoostVisuals(zone);
}

}  // namespace tv::game
