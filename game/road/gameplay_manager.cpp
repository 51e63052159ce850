#include "game/road/gameplay_manager.hpp"

#include "game/achievements/achievement_controller.hpp"
#include "game/effects/advert_controller.hpp"
#include "game/effects/camera_controller.hpp"
#include "game/effects/steroid_mode_controller.hpp"
#include "game/hud/ui_controller.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/render/camera.hpp"

namespace tv::game {

TV_TYPE(GameplayManager, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(uiController)
  TV_FIELD(steroidModeController)
  TV_FIELD(cameraController)
  TV_FIELD(advertController)
  TV_FIELD(inputController)
  TV_FIELD(achievementController)
  TV_FIELD(objectUpgradeAnimator)
  TV_FIELD(steroidModeAnimator)
  TV_FIELD(cameras)
TV_TYPE_END

GameplayManager::GameplayManager() = default;
GameplayManager::~GameplayManager() = default;

void GameplayManager::OnStart() {}
void GameplayManager::Tick() {}
void GameplayManager::OnDestroy() { FrameworkBehaviour::OnDestroy(); }

void GameplayManager::Init(IdleGameManager* gM) { (void)gM; }
void GameplayManager::SetupFans(std::int32_t level) { (void)level; }
void GameplayManager::SetFanLevel(std::int32_t level) { (void)level; }
void GameplayManager::SetSpeed(float multiplier, std::int32_t level) { (void)multiplier, (void)level; }
void GameplayManager::LoadCorrectWorld(std::int32_t world) { (void)world; }
void GameplayManager::ChangeWorld(std::int32_t world) { (void)world; }
void GameplayManager::LoadCorrectBurden(std::int32_t level, bool upgrade) { (void)level, (void)upgrade; }
void GameplayManager::ApplySkin(const SkinData& skinData) { (void)skinData; }
void GameplayManager::ToggleCompanion(bool toggle) { (void)toggle; }
void GameplayManager::ToggleSpeedBoostMode(bool toggle) { (void)toggle; }
void GameplayManager::ShowAdvertReward(RewardType rewardType) { (void)rewardType; }
void GameplayManager::SteroidModeController_SteroidModeOver() {}
void GameplayManager::IncremenetUpgradesPurchased() {}
const std::vector<BurdenData>* GameplayManager::GetWorldBurdenDatas() const { return nullptr; }
void GameplayManager::SetWorld(std::int32_t world) { (void)world; }
void GameplayManager::SwitchCamera(CameraAngles cameraAngles) { (void)cameraAngles; }
void GameplayManager::TurnOnGreenScreen(bool toggle) { (void)toggle; }

std::optional<tmpl::ExperimentMode> GameplayManager::CurrentExperiment() const { return std::nullopt; }
void GameplayManager::TapStep() {}
void GameplayManager::CreditDueFans() {}
void GameplayManager::ProcessNow() {}
void GameplayManager::AvatarController_ThrowMoney(platform::Vector3 moneyPosition) { (void)moneyPosition; }
void GameplayManager::AvatarController_DoCrossRoad() {}
void GameplayManager::TileController_ProcessCrossroad() {}
void GameplayManager::TileController_DistanceCovered(float amount) { (void)amount; }
void GameplayManager::InputController_Swipe(InputController::SwipeDirection swipeDirection) { (void)swipeDirection; }
void GameplayManager::Subscribe() {}
void GameplayManager::Unsubscribe() {}

}  // namespace tv::game
