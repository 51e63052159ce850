/*
 * Holds the game manager's reflection entry and short definitions of its hooks and operations.
 * Set-up, loading, ticking and shutdown go straight to the template, and zone setting goes to
 * SelectZone. Whether a reward may be offered hangs on the single flag offerShown, which is only
 * read here.
 */
#include "game/gamemanager/idle_game_manager.hpp"

#include "framework/assets/asset_manager.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "game/hud/advert_ui_controller.hpp"
#include "game/hud/transition_controller.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/workout/gameplay_manager_workout.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

TV_TYPE(IdleGameManager, tmpl::IdleTemplateGameManager, "Tarvolin")
TV_TYPE_END

IdleGameManager::IdleGameManager() = default;
// Defined outside the header, which only forward declares the classes its handles and shared
// pointers refer to.
IdleGameManager::~IdleGameManager() = default;

bool IdleGameManager::CanShowRewardOpportunity(RewardType type) const {
  (void)type;
  // One flag covers both cases: it is set when an offer shows and stays set while the hold-back
  // routine waits. It starts out false, so rewards are allowed from the beginning.
  return !offerShown;
}

void IdleGameManager::SetupScene(const SceneRef& scene) { IdleTemplateGameManager::SetupScene(scene); }
// There is no check of the zone here, so a failure of SelectZone reaches the caller.
void IdleGameManager::SetZone(std::int32_t zone) { SelectZone(zone); }
void IdleGameManager::UnlockZoneNow(std::int32_t zone) { (void)zone; }
void IdleGameManager::ApplySkin(const SkinData& skinData) { (void)skinData; }
void IdleGameManager::WatchRv(const SkinData& skinData) { (void)skinData; }
bool IdleGameManager::ShowRewardedVideoForSkin(const SkinData& skinData, std::function<void()> completionAction) {
  (void)skinData;
  (void)completionAction;
  return false;
}
void IdleGameManager::AcceptReward(RewardType rewardType) { (void)rewardType; }
std::optional<tmpl::ExperimentMode> IdleGameManager::CurrentExperiment() const { return std::nullopt; }
const char* IdleGameManager::SceneNameForZone(std::int32_t zone, std::int32_t currentZone) {
  (void)zone;
  (void)currentZone;
  return GameSceneName;
}
void IdleGameManager::LoadCorrectSceneForZone(std::int32_t zone, const AssetHandleRef& parentHandle,
                                              bool showTransition) {
  (void)zone;
  (void)parentHandle;
  (void)showTransition;
}
void IdleGameManager::LoadScene(std::int32_t zone, const AssetHandleRef& parentHandle, const std::string& sceneName,
                                std::function<void()> completionAction) {
  (void)zone;
  (void)parentHandle;
  (void)sceneName;
  (void)completionAction;
}
void IdleGameManager::SetupGame() {}
void IdleGameManager::GameplayManager_ProcessComplete() {}
void IdleGameManager::TabZonePlaceHolder_ZoneSelected(std::int32_t zone) { (void)zone; }
GameplayManager* IdleGameManager::RoadController() const { return nullptr; }
// The handle is read on each call, so callers have to expect null once the controller is gone and
// should not keep the pointer across frames.
GameplayManagerWorkOut* IdleGameManager::WorkoutController() const { return gameplayManagerWork.get(); }
std::vector<std::int32_t> IdleGameManager::UnlockedZones() const { return {}; }
void IdleGameManager::StartSteroidMode(RewardType rewardType) { (void)rewardType; }
void IdleGameManager::EndSteroidMode() {}
// Asks the routine's own handle, so there is no second flag that could fall out of step with it.
bool IdleGameManager::HoldingBackOffers() const { return waitToShowOfferRoutine.IsRunning(); }
void IdleGameManager::OnLoadSceneAssets(const AssetHandleRef& parentHandle) {
  IdleTemplateGameManager::OnLoadSceneAssets(parentHandle);
}
void IdleGameManager::Tick() { IdleTemplateGameManager::Tick(); }
void IdleGameManager::OnShutdown() { IdleTemplateGameManager::OnShutdown(); }

}  // namespace tv::game
