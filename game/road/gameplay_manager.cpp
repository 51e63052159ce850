/*
 * Runs the road scene by joining its controllers to the game manager. Each frame it sets the pace
 * from the current tap factor, reads new taps and credits the fans whose wait is over. Events from
 * the avatar, the tiles, the swipe input and the boost arrive through handlers added in OnStart.
 * Init has to supply the game manager before the per-frame work does anything. Controllers are
 * checked before use, so a missing one skips the steps that need it.
 */
#include "game/road/gameplay_manager.hpp"

#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "framework/device/haptic_feedback.hpp"
#include "framework/logging/debug_logging.hpp"
#include "game/achievements/achievement_controller.hpp"
#include "game/avatar/burden.hpp"
#include "game/avatar/burden_controller.hpp"
#include "game/avatar/companion_controller.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/components/ab_test_controller.hpp"
#include "game/effects/advert_controller.hpp"
#include "game/effects/camera_controller.hpp"
#include "game/effects/steroid_mode_controller.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/hud/ui_controller.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/world/tile_controller.hpp"
#include "game/world/world_data.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/camera.hpp"

namespace tv::game {

TV_TYPE(GameplayManager, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(tileController)
  TV_FIELD(avatarController)
  TV_FIELD(burdenController)
  TV_FIELD(companionController)
  TV_FIELD(uiController)
  TV_FIELD(steroidModeController)
  TV_FIELD(cameraController)
  TV_FIELD(advertController)
  TV_FIELD(worldFxController)
  TV_FIELD(worldController)
  TV_FIELD(inputController)
  TV_FIELD(skinController)
  TV_FIELD(achievementController)
  TV_FIELD(abTestController)
  TV_FIELD(objectUpgradeAnimator)
  TV_FIELD(steroidModeAnimator)
  TV_FIELD(cameras)
TV_TYPE_END

namespace {

// Room for a few seconds of fans at one report a frame before the buffer grows.
constexpr std::size_t kPendingCreditCapacity = 256;

void LightImpact() { framework::HapticFeedback::ImpactVibrate(framework::HapticFeedback::ImpactStyle::Light); }

}  // namespace

GameplayManager::GameplayManager() = default;
GameplayManager::~GameplayManager() = default;

// ---- life cycle -------------------------------------------------------------------------------

void GameplayManager::OnCreate() {
  FrameworkBehaviour::OnCreate();
  pendingCredits_.reserve(kPendingCreditCapacity);
}

void GameplayManager::OnStart() { Subscribe(); }

// Disabling just this component leaves its object active, so in that case the waiting credits stay
// queued.
void GameplayManager::OnDisable() {
  // A deactivated object's routines end: fans waiting for their credit with them.
  if (!sceneObject().IsActiveInHierarchy()) pendingCredits_.clear();
}

void GameplayManager::OnDestroy() {
  Unsubscribe();
  FrameworkBehaviour::OnDestroy();
}

// The flag keeps the handlers from being added twice, and lets Unsubscribe return at once when
// OnStart never ran.
void GameplayManager::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  if (PlayerAvatarController* avatar = avatarController.get()) {
    avatar->throwMoney += {this, &GameplayManager::AvatarController_ThrowMoney};
    avatar->doCrossRoad += {this, &GameplayManager::AvatarController_DoCrossRoad};
  }
  if (TileController* tiles = tileController.get()) {
    tiles->processCrossroad += {this, &GameplayManager::TileController_ProcessCrossroad};
    tiles->distanceCovered += {this, &GameplayManager::TileController_DistanceCovered};
  }
  if (InputController* input = inputController.get()) input->swipe += {this, &GameplayManager::InputController_Swipe};
  if (SteroidModeController* boost = steroidModeController.get())
    boost->steroidModeOver += {this, &GameplayManager::SteroidModeController_SteroidModeOver};
}

// Mirrors Subscribe pair for pair. A handler added there but not removed here would stay
// registered on a controller that may outlive this object, so change the two together.
void GameplayManager::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (PlayerAvatarController* avatar = avatarController.get()) {
    avatar->throwMoney -= {this, &GameplayManager::AvatarController_ThrowMoney};
    avatar->doCrossRoad -= {this, &GameplayManager::AvatarController_DoCrossRoad};
  }
  if (TileController* tiles = tileController.get()) {
    tiles->processCrossroad -= {this, &GameplayManager::TileController_ProcessCrossroad};
    tiles->distanceCovered -= {this, &GameplayManager::TileController_DistanceCovered};
  }
  if (InputController* input = inputController.get()) input->swipe -= {this, &GameplayManager::InputController_Swipe};
  if (SteroidModeController* boost = steroidModeController.get())
    boost->steroidModeOver -= {this, &GameplayManager::SteroidModeController_SteroidModeOver};
}

// ---- per frame --------------------------------------------------------------------------------

void GameplayManager::Tick() {
  // Init sets the manager; until then neither taps nor due credits are handled. TapStep relies on
  // this check, as it dereferences the manager without one of its own.
  if (!gameManager) return;
  PlayerAvatarController* avatar = avatarController.get();
  BurdenController* burdens = burdenController.get();
  if (avatar != nullptr && burdens != nullptr) {
    if (const Burden* burden = burdens->currentBurden.get()) {
      // Just the depth of the attach point is passed on. With x and y at zero, sideways or
      // vertical movement of the burden does not shift the point used for the fan test.
      const platform::Vector3 attach = burden->WinchAttachPoint();
      avatar->RaycastForFan({0, 0, attach.z});
    }
  }
  TapStep();
  CreditDueFans();
}

// Works in three stages: apply the present tap factor, let new taps raise it to kTapMultiplier,
// then let it decay once no tap has come for kTapHoldSeconds.
void GameplayManager::TapStep() {
  IdleGameManager& manager = *gameManager;
  // Last frame's tap factor: this frame's taps show from the next frame on.
  const double pace = manager.ProcessingRateMultiplier() * manager.SpeedBoostMultiplier();
  SetSpeed(static_cast<float>(pace), manager.ProcessingRateMultiplierLevel());
  if (PlayerAvatarController* avatar = avatarController.get()) avatar->UpdateTapParticles(particleTapSpeed);
  if (BurdenController* burdens = burdenController.get()) burdens->UpdateEmissions(tapSpeedMultiplier);

  const platform::InputSim& input = platform::Engine::Current().Input();
  UiController* ui = uiController.get();
  for (int index = 0; index < input.touchCount(); ++index) {
    const platform::Touch& touch = input.GetTouch(index);
    if (touch.phase != platform::TouchPhase::Began) continue;
    // Without the HUD the tap area is still the HUD's rule.
    const bool inTapArea = ui != nullptr ? ui->IsTouchInTapArea(touch.position)
                                         : UiController::TapAreaContains(touch.position);
    if (!inTapArea) continue;
    if (ui != nullptr) ui->EnableTap(touch.position);
    // The factor is set, not added to, so several taps in one frame or in quick succession do not
    // stack. They only restart the hold time.
    tapSpeedMultiplier = kTapMultiplier;
    particleTapSpeed = kTapMultiplier;
    timeSinceLastTap = 0;
    // Starts the clock at the first tap. TapStep does not clear the flag again, so the time keeps
    // running between taps and each counted tap sets it back to zero.
    canCountDownFromTap = true;
    // Further fingers that land in the same frame speed up the road without a pulse of their own.
    if (index == 0) LightImpact();
  }

  const float deltaTime = platform::Time::DeltaTime();
  if (canCountDownFromTap) timeSinceLastTap += deltaTime;
  // The two factors fall at different rates: the tap factor by kTapDecayPerSecond each second, the
  // particle factor by 1 each second.
  if (timeSinceLastTap > kTapHoldSeconds) {
    tapSpeedMultiplier -= kTapDecayPerSecond * deltaTime;
    particleTapSpeed -= deltaTime;
  }
  // The tap factor alone decides when the decay ends. If it stands at 1.02 and a frame takes off
  // 0.05, it would be 0.97, so it is lifted to 1. The particle factor is set to 1 at the same
  // moment, whatever value it has reached, so that both are at rest together.
  if (tapSpeedMultiplier < 1) {
    tapSpeedMultiplier = 1;
    particleTapSpeed = 1;
  }
}

// Tiles and companion move at the product of tap factor and multiplier, while the avatar's
// animation is worked out from the tap factor and the level instead.
void GameplayManager::SetSpeed(float multiplier, std::int32_t level) {
  const float pace = tapSpeedMultiplier * multiplier;
  if (TileController* tiles = tileController.get()) tiles->UpdateSpeedMultiplier(pace, true);
  if (PlayerAvatarController* avatar = avatarController.get()) {
    // Half steps of the level, rounded half to even.
    const float a = tapSpeedMultiplier * static_cast<float>(level) / 5.0f;
    // With a tap factor of 1.25 and level 5, a is 1.25 and 2a is 2.5, which rounds to 2, so the
    // animation speed is 2 * 0.5 + 1 = 2. At level 6, a is 1.5 and 2a is 3, which gives 2.5. Level
    // 0 gives 1, the lowest speed for levels that are not negative.
    const float b = std::nearbyint(2.0f * a);
    avatar->UpdateCharacterAnimation(b * 0.5f + 1.0f, true, tapSpeedMultiplier);
  }
  if (CompanionController* companion = companionController.get()) companion->SetCompanionAnimationSpeed(pace);
}

// ---- fans and their credit --------------------------------------------------------------------

void GameplayManager::AvatarController_ThrowMoney(platform::Vector3 moneyPosition) {
  // The tiles get the throw at once, while the credit is only queued here with its due time and
  // paid later by CreditDueFans.
  if (TileController* tiles = tileController.get()) tiles->ThrowMoney(moneyPosition);
  // The same moment a game-time wait of that length would end.
  pendingCredits_.push_back(platform::Engine::Current().Times().time + double(kCreditDelaySeconds));
}

// Every entry is the time of its throw plus the same delay, so the buffer is in due order and
// looking at the front is enough. After a slow frame several entries may be due, and the loop pays
// them all in this one call.
void GameplayManager::CreditDueFans() {
  const double now = platform::Engine::Current().Times().time;
  // Taken off first: a credit that fails is not tried again, and a world
  // change raised by a credit's listeners empties the buffer safely.
  while (!pendingCredits_.empty() && pendingCredits_.front() <= now) {
    pendingCredits_.erase(pendingCredits_.begin());
    ProcessNow();
  }
}

// Listeners of processComplete run before the product value is read, so a change they make to it
// already shows in the money text and the achievement total. Without a game manager the value is
// 0.
void GameplayManager::ProcessNow() {
  processComplete();
  if (PlayerAvatarController* avatar = avatarController.get()) avatar->ProductProcessed();
  // The product's value of the zone alone: the credit itself also applies the
  // opportunity multiplier, which the text and the total leave out.
  const double value = gameManager ? gameManager->ProductValue() : 0.0;
  if (UiController* ui = uiController.get()) ui->EnableMoney(value);
  const int frame = platform::Time::FrameCount();
  // Several credits paid in the same frame share one haptic pulse.
  if (previousFrame != frame) LightImpact();
  previousFrame = frame;
  if (AchievementController* achievements = achievementController.get()) {
    achievements->IncrementFansPassed(1);
    achievements->IncrementMoneyEarned(static_cast<float>(value));
  }
  // Raised after the counters have moved, so listeners that read them see this fan included.
  refreshAchievements();
}

void GameplayManager::TileController_DistanceCovered(float amount) {
  if (AchievementController* achievements = achievementController.get()) achievements->IncrementDistanceCovered(amount);
  refreshAchievements();
}

// ---- the game manager's operations ------------------------------------------------------------

void GameplayManager::Init(IdleGameManager* gM) {
  // Stored before anything else because CurrentExperiment reads it: set later, the menu items
  // would be chosen as if no experiment were running.
  gameManager = gM;
  if (UiController* ui = uiController.get()) ui->ToggleTutorial(false);
  if (AbTestController* abTest = abTestController.get()) abTest->SetCorrectMenuItems(CurrentExperiment());
  if (SkinController* skins = skinController.get()) skins->Init();
}

std::optional<tmpl::ExperimentMode> GameplayManager::CurrentExperiment() const {
  if (const IdleGameManager* manager = gameManager.get()) return manager->CurrentExperiment();
  return std::nullopt;
}

// worldData points at an entry obtained from the world controller, so it is given out only while
// the reference to that controller holds. Read it through this method when the controller may be
// gone.
const WorldData* GameplayManager::LiveWorldData() const { return worldController ? worldData : nullptr; }

void GameplayManager::SetupFans(std::int32_t level) {
  if (TileController* tiles = tileController.get()) tiles->UpdateFanLevel(level);
}

// Adds a fan and then passes on the level, so the level update runs with the new fan already
// requested. SetupFans alone changes the level without adding one.
void GameplayManager::SetFanLevel(std::int32_t level) {
  if (TileController* tiles = tileController.get()) tiles->SpawnFan();
  SetupFans(level);
}

// The world comes first because SetWorld also sets up the burden, which ApplySkin then has to
// reach. When there is no active skin, the manager's currentSkinData is left as it was.
void GameplayManager::LoadCorrectWorld(std::int32_t world) {
  SetWorld(world);
  const SkinController* skins = skinController.get();
  const SkinData* active = skins != nullptr ? skins->GetActiveSkin() : nullptr;
  if (active == nullptr) return;
  // A copy: the game manager keeps it after this scene is gone.
  auto skin = std::make_shared<const SkinData>(*active);
  if (IdleGameManager* manager = gameManager.get()) manager->currentSkinData = skin;
  ApplySkin(*skin);
}

// Switches the world of a running scene: the fan level, then the world, and last the waiting
// credits and routines are dropped. Unlike LoadCorrectWorld, it does not apply the active skin.
void GameplayManager::ChangeWorld(std::int32_t world) {
  if (gameManager) SetupFans(gameManager->ProcessingCapacity1());
  SetWorld(world);
  // Fans reported less than a second ago are never credited.
  pendingCredits_.clear();
  StopAllRoutines();
}

void GameplayManager::SetWorld(std::int32_t world) {
  WorldController* worlds = worldController.get();
  if (worlds == nullptr) return;
  worldData = &worlds->GetWorldDataByIndex(world);
  // LoadCorrectBurden looks the world up again through the manager's World() and overwrites
  // worldData, so the tiles and lighting below receive that entry. The manager must therefore
  // already report `world` when this is called. Passing false keeps the upgrade animation from
  // playing on a world load.
  if (gameManager) LoadCorrectBurden(gameManager->ProductLevel(), false);
  if (TileController* tiles = tileController.get()) tiles->SetupGame(*worldData, CurrentExperiment());
  if (WorldFxController* lighting = worldFxController.get()) lighting->LoadCorrectWorld(*worldData);
}

void GameplayManager::LoadCorrectBurden(std::int32_t level, bool upgrade) {
  WorldController* worlds = worldController.get();
  if (worlds == nullptr || !gameManager) return;
  worldData = &worlds->GetWorldDataByIndex(gameManager->World());
  if (BurdenController* burdens = burdenController.get()) {
    try {
      burdens->SetUpBurdens(level, *worldData, CurrentExperiment());
    } catch (const std::exception& e) {
      // An authoring fault of one world and level: the road goes on without that burden.
      platform::Logger::Get().Log(platform::LogType::Error, framework::DebugLogging::GetLogCategory(*this),
                                  std::string("Cannot load the burden: ") + e.what(), this);
      // Leaving here also skips the upgrade animation, so it does not play for a burden that
      // failed to load.
      return;
    }
  }
  if (upgrade) {
    if (platform::Animator* animator = objectUpgradeAnimator.get()) animator->SetTrigger("go");
  }
}

// The burden controller's call takes no skin data, so it comes last, after the skin controller has
// been handed the new skin.
void GameplayManager::ApplySkin(const SkinData& skinData) {
  if (SkinController* skins = skinController.get()) skins->ApplySkin(skinData);
  if (PlayerAvatarController* avatar = avatarController.get()) avatar->ApplySkin(skinData);
  if (BurdenController* burdens = burdenController.get()) burdens->ApplySkin();
}

void GameplayManager::ToggleCompanion(bool toggle) {
  if (CompanionController* companion = companionController.get()) companion->ToggleCompanion(toggle);
}

void GameplayManager::ToggleSpeedBoostMode(bool toggle) {
  if (PlayerAvatarController* avatar = avatarController.get()) avatar->ToggleSpeedboost(toggle);
  if (CompanionController* companion = companionController.get()) companion->ToggleMount(toggle);
}

// Puts the scene into its boosted state; SteroidModeController_SteroidModeOver is the counterpart
// that takes it back, so a step added here usually needs its reverse there.
void GameplayManager::ShowAdvertReward(RewardType rewardType) {
  if (AdvertController* adverts = advertController.get())
    adverts->EnableAdvertReward(rewardType, gameManager ? gameManager->World() : 0);
  // For Random the burden is left as it is. Any other type switches it off until the boost is
  // over.
  if (rewardType != RewardType::Random) {
    if (BurdenController* burdens = burdenController.get()) burdens->ToggleBurden(false);
  }
  if (TileController* tiles = tileController.get()) tiles->StartSteroidMode();
  if (platform::Animator* animator = steroidModeAnimator.get()) animator->SetBool("go", true);
  if (PlayerAvatarController* avatar = avatarController.get()) avatar->FastRun();
}

void GameplayManager::SteroidModeController_SteroidModeOver() {
  if (PlayerAvatarController* avatar = avatarController.get()) avatar->StopSteroidMode();
  if (TileController* tiles = tileController.get()) tiles->StopSteroidMode();
  if (platform::Animator* animator = steroidModeAnimator.get()) animator->SetBool("go", false);
  // Switched on whatever the reward type was, since ShowAdvertReward does not keep the type in
  // this class.
  if (BurdenController* burdens = burdenController.get()) burdens->ToggleBurden(true);
  if (AdvertController* adverts = advertController.get()) adverts->DisableAdvertReward();
}

void GameplayManager::IncremenetUpgradesPurchased() {
  if (AchievementController* achievements = achievementController.get()) achievements->IncrementUpgradesPurchased(1);
  refreshAchievements();
}

const std::vector<BurdenData>& GameplayManager::GetWorldBurdenDatas() const {
  // Static, so the returned reference stays valid after the call. Callers get an empty list, not a
  // null, when there is no live world.
  static const std::vector<BurdenData> none;
  const WorldData* data = LiveWorldData();
  return data != nullptr ? data->worldBurdenDatas : none;
}

// ---- crossroads, swipes, debug views -----------------------------------------------------------

void GameplayManager::AvatarController_DoCrossRoad() {
  if (TileController* tiles = tileController.get()) tiles->DoCrossRoad(gameManager ? gameManager->World() : 0);
  // The wider view lasts for the crossing, and TileController_ProcessCrossroad returns it to
  // startSize. Both zooms are measured from startSize, so repeated crossings do not add up.
  if (CameraController* camera = cameraController.get()) camera->Zoom(camera->startSize + 1);
}

void GameplayManager::TileController_ProcessCrossroad() {
  // The manager's present capacity is processed in one call, so an upgrade bought before this
  // moment already counts.
  if (IdleGameManager* manager = gameManager.get()) manager->ProcessProduct(manager->ProcessingCapacity1(), nullptr, 0);
  if (CameraController* camera = cameraController.get()) camera->Zoom(camera->startSize);
}

// A left swipe raises moveToWorkout if the manager's canSwipe is set. Right swipes, and any swipe
// before Init, do nothing.
void GameplayManager::InputController_Swipe(InputController::SwipeDirection swipeDirection) {
  if (swipeDirection != InputController::SwipeDirection::Left) return;
  const IdleGameManager* manager = gameManager.get();
  if (manager != nullptr && manager->canSwipe) moveToWorkout();
}

void GameplayManager::SwitchCamera(CameraAngles cameraAngles) {
  if (UiController* ui = uiController.get()) ui->DisableUi();
  // Index into `cameras`, whose order differs from the order of the cases: default at 0, in front
  // at 1, in front and high at 2, and the 2D view at 3. Reordering the list means changing these
  // numbers too.
  std::size_t shown = 0;
  switch (cameraAngles) {
    case CameraAngles::Default: shown = 0; break;
    case CameraAngles::TwoD: shown = 3; break;
    case CameraAngles::Infront: shown = 1; break;
    case CameraAngles::InfrontHigh: shown = 2; break;
  }
  // Visits the whole list so that at most one camera stays enabled. For TwoD with four cameras, 0
  // to 2 are disabled and 3 is enabled; with only three in the list, all of them end up disabled.
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (platform::Camera* camera = cameras[i].get()) camera->set_enabled(i == shown);
  }
}

void GameplayManager::TurnOnGreenScreen(bool toggle) {
  if (TileController* tiles = tileController.get()) tiles->ChangeTileMaterial(toggle);
}

}  // namespace tv::game
