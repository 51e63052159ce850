// The workout game's game manager: the idle tier as the game has it, acquired
// last of all managers. The template owns the economy; this class chooses the
// content scene of a zone, loads it, drives the scene's controller from the
// economy's events, runs the fifteen-second boost mode that follows an
// accepted reward, shows the game's own offer button and plays the rewarded
// videos that unlock skins.
//
// The controllers of the content scenes are held by handles: a controller
// whose scene was unloaded (or that was destroyed) reads as none, and calls
// from the economy's events into a missing controller are skipped.
//
// The definitions are split by topic: idle_game_manager.cpp (hooks, life
// cycle, the event routing), idle_game_manager_scenes.cpp (scene choice and
// loading, the road set-up), idle_game_manager_boost.cpp (boost mode, offers,
// the hold-back), idle_game_manager_skins.cpp (skins and their videos).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::framework {
class IAssetHandle;
class IScene;
}  // namespace tv::framework

namespace tv::game {

class AdvertUiController;
class GameplayManager;
class GameplayManagerWorkOut;
class SkinController;
class SkinData;
class TransitionController;

class IdleGameManager final : public tmpl::IdleTemplateGameManager {
  TV_REFLECTABLE(IdleGameManager);

 public:
  using RewardType = tmpl::MetaDataStorageIdleRewardOpportunity::Type;
  using SceneRef = std::shared_ptr<framework::IScene>;
  using AssetHandleRef = std::shared_ptr<framework::IAssetHandle>;

  static constexpr const char* GameSceneName = "GameScene";
  static constexpr const char* WorkoutSceneName = "WorkoutScene";
  // Seconds of game time.
  static constexpr float SteroidModeDuration = 15.0f;
  static constexpr float ReshowOffersDelay = 60.0f;
  static constexpr const char* SkinPlacementPrefix = "skin_";

  IdleGameManager();
  ~IdleGameManager() override;

  // ---- the template's hooks ------------------------------------------------------------------
  // Stored keys of this game are migrated per world at start.
  PatchMode PreferencePatchMode() const override { return PatchMode::World; }
  // Whatever the type: no reward may be offered while an offer shows or offers are held back.
  bool CanShowRewardOpportunity(RewardType type) const override;
  bool SupportsCrossPromotion() const override { return true; }
  bool SupportsUnlocks() const override { return true; }
  bool SupportsGenericMenu1() const override { return true; }
  bool SupportsGenericMenu2() const override { return false; }
  bool SupportsEarnEffect() const override { return false; }
  bool SupportsBank() const override { return false; }
  bool UseZonesMenu() const override { return false; }
  // The template's set-up, then the offer button, the event routing and the transition.
  void SetupScene(const SceneRef& scene) override;

  // ---- operations of the game's scenes and menus ---------------------------------------------
  // SelectZone, failing as it does for a locked zone.
  void SetZone(std::int32_t zone);
  // When the zone can be bought now (cost counted): buys it, selects it and
  // refreshes the workout scene's unlock panels; otherwise nothing.
  void UnlockZoneNow(std::int32_t zone);
  // Dresses the loaded scene, remembers the skin, raises skinApplied and logs it.
  void ApplySkin(const SkinData& skinData);
  // A rewarded video for the skin; its completion counts one more watched
  // video (on the main thread) and raises watchedSkinRv.
  void WatchRv(const SkinData& skinData);
  // A rewarded video with the placement "skin_" + id; `completionAction` runs
  // on completion, nothing on a cancel or failure. False when none is shown.
  bool ShowRewardedVideoForSkin(const SkinData& skinData, std::function<void()> completionAction);
  // The opportunity manager's AcceptReward; its answer is not used.
  void AcceptReward(RewardType rewardType);
  // The mode of the initialiser's current experiment; none for a built-in one.
  std::optional<tmpl::ExperimentMode> CurrentExperiment() const;

  // ---- content scenes ------------------------------------------------------------------------
  // "GameScene", except zones 1 and 2, and zone 3 while `currentZone` is 0: "WorkoutScene".
  static const char* SceneNameForZone(std::int32_t zone, std::int32_t currentZone);
  void LoadCorrectSceneForZone(std::int32_t zone, const AssetHandleRef& parentHandle, bool showTransition);
  // Loads the scene with input blocked; the previous content scene goes once
  // the new one is there, and its controller is found once the load has finalised.
  void LoadScene(std::int32_t zone, const AssetHandleRef& parentHandle, const std::string& sceneName,
                 std::function<void()> completionAction = nullptr);
  // The road's set-up after a load: fans, world, pace, companion.
  void SetupGame();
  // One product of zone 0 for a fan passed on the road.
  void GameplayManager_ProcessComplete();
  // The zone tabs' handler (no tab calls it in this game).
  void TabZonePlaceHolder_ZoneSelected(std::int32_t zone);

  // The controllers found after the last load, none once gone.
  GameplayManager* RoadController() const;
  GameplayManagerWorkOut* WorkoutController() const;
  // Zones 0 to ZoneCount - 1 that are unlocked, ascending.
  std::vector<std::int32_t> UnlockedZones() const;

  // ---- boost mode and offers -----------------------------------------------------------------
  // A reward was triggered: boost mode (re)starts for 15 s with its visuals.
  void StartSteroidMode(RewardType rewardType);
  // Boost mode ends: the visuals go and offers are held back for 60 s.
  void EndSteroidMode();
  // The hold-back routine is running.
  bool HoldingBackOffers() const;

  // ---- state (readable by the game's other classes) ------------------------------------------
  platform::Ref<GameplayManager> gameplayManager;
  platform::Ref<GameplayManagerWorkOut> gameplayManagerWork;
  platform::Ref<AdvertUiController> advertUiController;
  platform::Ref<TransitionController> transitionController;
  // The content scene loaded last.
  SceneRef currentScene;
  platform::Ref<SkinController> skinController;
  // The skin in use (a copy: it outlives the scene whose list it came from).
  std::shared_ptr<const SkinData> currentSkinData;
  bool steroidModeActive = false;
  float steroidModeTimer = SteroidModeDuration;
  RewardType previousAcceptedType = RewardType::Random;
  bool offerShown = false;
  platform::RoutineHandle waitToShowOfferRoutine;
  bool canSwipe = true;
  // The zone tab last selected.
  std::int32_t selectedTabZone = 0;

  platform::Event<> watchedSkinRv;
  platform::Event<> skinApplied;

 protected:
  // The template's loading, zone 0 selected, "GameScene" loading.
  void OnLoadSceneAssets(const AssetHandleRef& parentHandle) override;
  // The template's step, then the boost timer.
  void Tick() override;
  void OnShutdown() override;

 private:
  void FinaliseLoad(std::int32_t zone);
  void ShowBoostVisuals(std::int32_t zone);
  platform::StepRoutine WaitToReshowOffers();
  void RestartHoldBack();

  // Event handlers.
  void OnWorldHasChanged(std::int32_t previous, std::int32_t current);
  void OnUpgradeHasChangedLevel(tmpl::IdleUpgrade upgrade, std::int32_t level);
  void OnRewardHasTriggered(RewardType type, const DeferredCurrencyChangePtr& change);
  void OnMultiplierHasStarted();
  void OnMultiplierHasEnded();
  void OnSpeedBoostHasStarted(double multiplier);
  void OnSpeedBoostHasEnded();
  void OnPlayerHasLevelledUp(std::int32_t level);
  void OnZoneHasUnlocked(std::int32_t zone);
  void OnOffer(tmpl::MetaDataStorageIdleOpportunity* opportunity);
  void OnOfferRevoked(tmpl::MetaDataStorageIdleOpportunity* opportunity);
  void Unsubscribe();

  bool subscribed_ = false;
};

}  // namespace tv::game
