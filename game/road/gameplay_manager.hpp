// The controller of the road scene ("GameScene"). It owns no economy state:
// it turns the game manager's values into the road's pace, fans, burden,
// world look and boost visuals, reports every fan that comes into reach for
// its credit one game second later, and drives the HUD, the achievement
// counters and the haptics. Inert until the game manager's Init.
//
// Every authored reference may be missing (or its object destroyed): calls
// into a missing reference are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "game/input/input_controller.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::platform {
class Animator;
class Camera;
}  // namespace tv::platform

namespace tv::game {

struct BurdenData;
struct WorldData;
class AbTestController;
class AchievementController;
class AdvertController;
class BurdenController;
class CameraController;
class CompanionController;
class IdleGameManager;
class PlayerAvatarController;
class SkinController;
class SkinData;
class SteroidModeController;
class TileController;
class UiController;
class WorldController;
class WorldFxController;

class GameplayManager : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(GameplayManager);

 public:
  using RewardType = tmpl::MetaDataStorageIdleRewardOpportunity::Type;

  // The debug views of SwitchCamera.
  enum class CameraAngles : std::int32_t { Default = 0, TwoD = 1, Infront = 2, InfrontHigh = 3 };
  TV_NESTED_ENUM(CameraAngles, Default, TwoD, Infront, InfrontHigh)

  // The tap curve: a tap sets both factors to kTapMultiplier; kTapHoldSeconds
  // later the pace factor loses kTapDecayPerSecond a second and the particle
  // factor 1 a second, until the pace factor is back below 1.
  static constexpr float kTapMultiplier = 2;
  static constexpr float kTapHoldSeconds = 0.75f;
  static constexpr float kTapDecayPerSecond = 0.25f;
  // Game seconds between a fan coming into reach and its credit.
  static constexpr float kCreditDelaySeconds = 1;

  GameplayManager();
  ~GameplayManager() override;

  // ---- authored references (components of the same scene) ----
  platform::Ref<TileController> tileController;
  platform::Ref<PlayerAvatarController> avatarController;
  platform::Ref<BurdenController> burdenController;
  platform::Ref<CompanionController> companionController;
  platform::Ref<UiController> uiController;
  platform::Ref<SteroidModeController> steroidModeController;
  platform::Ref<CameraController> cameraController;
  platform::Ref<AdvertController> advertController;
  platform::Ref<WorldFxController> worldFxController;
  platform::Ref<WorldController> worldController;
  platform::Ref<InputController> inputController;
  platform::Ref<SkinController> skinController;
  platform::Ref<AchievementController> achievementController;
  platform::Ref<AbTestController> abTestController;
  // The trigger "go" plays when the burden is upgraded.
  platform::Ref<platform::Animator> objectUpgradeAnimator;
  // The bool "go" is on while the boost visuals show.
  platform::Ref<platform::Animator> steroidModeAnimator;
  // The cameras of the debug views: Default 0, Infront 1, InfrontHigh 2, TwoD 3.
  std::vector<platform::Ref<platform::Camera>> cameras;

  // ---- state ----
  platform::Ref<IdleGameManager> gameManager;
  const WorldData* worldData = nullptr;
  float tapSpeedMultiplier = 1;
  float particleTapSpeed = 1;
  bool canCountDownFromTap = false;
  float timeSinceLastTap = 0;
  // Frame number of the last credited fan: at most one haptic pulse a frame.
  int previousFrame = 0;

  // ---- events ----
  // One second after a fan came into reach: the game manager credits one product.
  platform::Event<> processComplete;
  // After every change of an achievement counter.
  platform::Event<> refreshAchievements;
  // A left swipe while the game manager allows swiping.
  platform::Event<> moveToWorkout;

  // ---- called by the game manager ----
  void Init(IdleGameManager* gM);
  void SetupFans(std::int32_t level);
  // One more fan on the road at once, then the new level for later tiles.
  void SetFanLevel(std::int32_t level);
  // Pace of road, avatar and companion from the economy's multiplier and the
  // ProcessingRate level, times the tap factor.
  void SetSpeed(float multiplier, std::int32_t level);
  void LoadCorrectWorld(std::int32_t world);
  // The new world's road; fans waiting for their credit are dropped.
  void ChangeWorld(std::int32_t world);
  void LoadCorrectBurden(std::int32_t level, bool upgrade);
  void ApplySkin(const SkinData& skinData);
  void ToggleCompanion(bool toggle);
  void ToggleSpeedBoostMode(bool toggle);
  // Boost visuals on.
  void ShowAdvertReward(RewardType rewardType);
  // Boost visuals off.
  void SteroidModeController_SteroidModeOver();
  void IncremenetUpgradesPurchased();
  // The current world's burdens (an empty list before the first world).
  const std::vector<BurdenData>& GetWorldBurdenDatas() const;
  void SetWorld(std::int32_t world);
  // Debug views.
  void SwitchCamera(CameraAngles cameraAngles);
  void TurnOnGreenScreen(bool toggle);

  // Fans reported and not yet credited.
  std::size_t PendingCredits() const { return pendingCredits_.size(); }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Tick() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::optional<tmpl::ExperimentMode> CurrentExperiment() const;
  // The current world's data while its controller lives.
  const WorldData* LiveWorldData() const;
  void TapStep();
  void CreditDueFans();
  void ProcessNow();

  void AvatarController_ThrowMoney(platform::Vector3 moneyPosition);
  void AvatarController_DoCrossRoad();
  void TileController_ProcessCrossroad();
  void TileController_DistanceCovered(float amount);
  void InputController_Swipe(InputController::SwipeDirection swipeDirection);

  void Subscribe();
  void Unsubscribe();

  // Game times at which the reported fans are due, oldest first. A fixed
  // buffer rather than a routine per fan keeps the road's frames free of heap
  // allocations; a world change empties it as stopping the routines would.
  std::vector<double> pendingCredits_;
  bool subscribed_ = false;
};

}  // namespace tv::game
