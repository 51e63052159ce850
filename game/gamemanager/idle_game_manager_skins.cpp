// Applying skins and the rewarded videos that unlock them.
#include <memory>
#include <utility>

#include "framework/services/execution_manager.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/workout/gameplay_manager_workout.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/startup/base_template_initialiser.hpp"

namespace tv::game {

void IdleGameManager::ApplySkin(const SkinData& skinData) {
  if (GameplayManager* road = RoadController()) {
    road->ApplySkin(skinData);
  } else {
    if (SkinController* skins = skinController.get()) skins->ApplySkin(skinData);
    if (GameplayManagerWorkOut* workout = WorkoutController()) workout->ApplySkin(skinData);
  }
  currentSkinData = std::make_shared<const SkinData>(skinData);
  skinApplied();
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager())
    analytics->LogDesignEvent({"skin applied_" + skinData.skinId});
}

bool IdleGameManager::ShowRewardedVideoForSkin(const SkinData& skinData, std::function<void()> completionAction) {
  return ShowVideoReward(AdvertServedReason::Skin, std::move(completionAction), nullptr, nullptr,
                         SkinPlacementPrefix + skinData.skinId);
}

void IdleGameManager::WatchRv(const SkinData& skinData) {
  platform::Ref<IdleGameManager> self(this);
  // Taken now, on the main thread: the completion may come on an advertising thread.
  framework::ManagerRef<framework::ExecutionManager> execution;
  if (TemplateInitialiser() != nullptr) execution = TemplateInitialiser()->executionManager();
  // The count is kept by id, so a copy serves once the list it came from is gone.
  auto skin = std::make_shared<SkinData>(skinData);
  ShowRewardedVideoForSkin(skinData, [self, execution, skin] {
    framework::ExecutionManager* queue = execution.get();
    if (queue == nullptr) return;
    // Nothing changes before the main thread has it.
    queue->EnqueueExecution([self, skin] {
      IdleGameManager* manager = self.get();
      if (manager == nullptr) return;
      skin->SetNumberOfVideosWatched(skin->NumberOfVideosWatched() + 1);
      manager->watchedSkinRv();
    });
  });
}

}  // namespace tv::game
