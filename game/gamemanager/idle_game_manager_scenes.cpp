// The content scenes: which scene shows a zone, loading it with input
// blocked, finding its controller once the load has finalised, and the
// road's set-up.
#include <exception>
#include <memory>
#include <utility>

#include "framework/assets/asset_manager.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/hud/advert_ui_controller.hpp"
#include "game/hud/transition_controller.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/skins/skin_controller.hpp"
#include "game/workout/gameplay_manager_workout.hpp"
#include "game/world/world_data.hpp"
#include "platform/core/logger.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/startup/base_template_initialiser.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::game {

void IdleGameManager::OnLoadSceneAssets(const AssetHandleRef& parentHandle) {
  IdleTemplateGameManager::OnLoadSceneAssets(parentHandle);
  SelectZone(0);
  // Without a transition the load starts at once and canSwipe is left as it is.
  LoadCorrectSceneForZone(0, parentHandle, false);
}

const char* IdleGameManager::SceneNameForZone(std::int32_t zone, std::int32_t currentZone) {
  if (zone == 1 || zone == 2) return WorkoutSceneName;
  // Zone 3 shows the road unless the player comes from the road.
  if (zone == 3 && currentZone == 0) return WorkoutSceneName;
  return GameSceneName;
}

void IdleGameManager::LoadCorrectSceneForZone(std::int32_t zone, const AssetHandleRef& parentHandle,
                                              bool showTransition) {
  // The name is settled now, while Zone() is still the zone being left, and handed to the
  // callbacks. For zone 3 it matters: coming from zone 0 gives "WorkoutScene", from zone 2
  // "GameScene".
  const std::string sceneName = SceneNameForZone(zone, Zone());
  TransitionController* transition = transitionController.get();
  if (!showTransition || transition == nullptr) {
    // Without its animation there is nothing to wait for: the load itself still runs.
    LoadScene(zone, parentHandle, sceneName);
    return;
  }
  // Swiping stays off through the show animation, the load and the hide animation; the last
  // callback of a completed load turns it on again.
  canSwipe = false;
  const bool right = zone != 0;
  // The callbacks run later and may outlast this manager, so they hold a handle and test it
  // instead of capturing this.
  platform::Ref<IdleGameManager> self(this);
  transition->ShowTransition(right, [self, zone, parentHandle, sceneName, right] {
    IdleGameManager* manager = self.get();
    if (manager == nullptr) return;
    manager->LoadScene(zone, parentHandle, sceneName, [self, right] {
      IdleGameManager* loaded = self.get();
      if (loaded == nullptr) return;
      TransitionController* hide = loaded->transitionController.get();
      // With no transition controller left there is no hide animation to wait for, so swiping
      // returns at once.
      if (hide == nullptr) {
        loaded->canSwipe = true;
        return;
      }
      hide->HideTransition(right, [self] {
        if (IdleGameManager* done = self.get()) done->canSwipe = true;
      });
    });
  });
}

void IdleGameManager::LoadScene(std::int32_t zone, const AssetHandleRef& parentHandle, const std::string& sceneName,
                                std::function<void()> completionAction) {
  if (AdvertUiController* button = advertUiController.get()) button->ToggleInteractable(false);
  // The guard is shared by the completion, failure, exception and cancel handlers, so whichever
  // runs can give input back. It stays null without a UI manager, hence the test before each
  // Release.
  std::shared_ptr<ui::UiManager::InputBlockGuard> block;
  if (tmpl::TemplateUiManager* ui = UiManager())
    block = std::make_shared<ui::UiManager::InputBlockGuard>(ui->BlockInput());
  framework::AssetManager* assets = TemplateInitialiser() != nullptr ? TemplateInitialiser()->assetManager() : nullptr;
  if (assets == nullptr) {
    platform::Logger::Get().Log(platform::LogType::Error, framework::DebugLogging::GetLogCategory(*this),
                                "Cannot load scene '" + sceneName + "': there is no asset manager");
    return;
  }

  platform::Ref<IdleGameManager> self(this);
  // Set by the completion step: the finalise step runs after a failed load too.
  auto loaded = std::make_shared<SceneRef>();
  // The scene is stored in `loaded` first, then made current by CompleteLoad, and only then does
  // completionAction run, so a transition uncovers a scene that is already in place.
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<SceneRef>>(
      [self, block, loaded, completionAction = std::move(completionAction)](const SceneRef& scene) {
        IdleGameManager* manager = self.get();
        // CompleteLoad normally releases the input block; with the manager gone it cannot run, so
        // the block is released here.
        if (manager == nullptr) {
          if (block) block->Release();
          return;
        }
        *loaded = scene;
        manager->CompleteLoad(scene, block);
        if (completionAction) completionAction();
      });
  // A scene that cannot load leaves the current one (and its controller) in
  // place, with input given back; its finalise step then finds nothing new.
  const std::string category = framework::DebugLogging::GetLogCategory(*this);
  operation->failedAction += [block](const std::shared_ptr<framework::IError>& error) {
    if (block) block->Release();
    if (error) error->Log();
  };
  // The category and scene name are captured by value, so the message can be logged without a live
  // manager.
  operation->exceptionAction += [block, sceneName, category](std::exception_ptr exception) {
    if (block) block->Release();
    std::string what = "unknown exception";
    try {
      // Rethrowing is the way to reach the message of an exception_ptr; whatever does not derive
      // from std::exception keeps the text "unknown exception".
      if (exception) std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    platform::Logger::Get().Log(platform::LogType::Error, category, "Scene '" + sceneName + "' did not load: " + what);
  };
  operation->cancelAction += [block] {
    if (block) block->Release();
  };
  assets->LoadAssetScene(sceneName, operation, parentHandle, [self, zone, loaded] {
    IdleGameManager* manager = self.get();
    // `loaded` is still null after a failed or cancelled load, which keeps FinaliseLoad from
    // working on a scene that never came.
    if (manager != nullptr && *loaded) manager->FinaliseLoad(zone, *loaded);
  });
}

void IdleGameManager::CompleteLoad(const SceneRef& scene,
                                   const std::shared_ptr<ui::UiManager::InputBlockGuard>& block) {
  // The previous scene has to be unloaded before currentScene is overwritten below. The comparison
  // keeps a scene that is delivered again from being unloaded.
  if (currentScene && currentScene != scene) currentScene->Unload(true);
  if (AdvertUiController* button = advertUiController.get()) {
    tmpl::IdleTemplateOpportunityManager* opportunities = OpportunityManager();
    // LoadScene disabled the button; it becomes usable again here only while there is a reward to
    // take.
    if (opportunities != nullptr && opportunities->HasReward()) button->ToggleInteractable(true);
  }
  if (block) block->Release();
  // FinaliseLoad compares its scene with this one, so it has to be set before the finalise step
  // runs.
  currentScene = scene;
  if (TemplateInitialiser() != nullptr) {
    if (framework::SceneManager* scenes = TemplateInitialiser()->sceneManager()) scenes->SetActiveScene(scene);
  }
  // Comes after SetActiveScene, so the refresh works with the new scene as the active one.
  platform::Engine::Current().GetScenes().RefreshEnvironmentLighting();
}

namespace {

// The first live component of the type on the scene's objects, else anywhere.
template <class T>
T* FindController(const IdleGameManager::SceneRef& scene) {
  // The scene's own roots are searched first, so a controller elsewhere is not chosen while this
  // scene has one. The scene is dereferenced untested: callers must pass a loaded one.
  for (platform::SceneObject* root : scene->RootSceneObjectList())
    if (T* found = root->GetComponentInChildren<T>()) return found;
  return platform::SceneObject::FindFirstOfType<T>();
}

}  // namespace

void IdleGameManager::FinaliseLoad(std::int32_t zone, const SceneRef& scene) {
  // A later load has replaced this scene already: its own finalise step sets up what it brought.
  if (scene != currentScene) return;
  if (zone == 0) {
    // Only the road's load selects its zone here; for the others the zone is passed to the workout
    // controller's Init.
    SelectZone(0);
    GameplayManager* road = FindController<GameplayManager>(scene);
    // The same controller twice would credit every fan twice.
    const bool found = road != nullptr && road != gameplayManager.get();
    // Assigned even when nothing was found, so the handle does not go on naming an earlier road
    // controller.
    gameplayManager = road;
    if (found) {
      road->Init(this);
      road->processComplete += platform::Delegate<void()>(this, &IdleGameManager::GameplayManager_ProcessComplete);
      skinController = road->skinController;
      SetupGame();
    }
  } else {
    gameplayManagerWork = FindController<GameplayManagerWorkOut>(scene);
    // Unlike the road, the workout controller is initialised on each load, even when the same one
    // is found again, as the zone and the unlocked zones may differ.
    if (GameplayManagerWorkOut* workout = gameplayManagerWork.get()) workout->Init(*this, UnlockedZones(), zone);
  }
  // A boost may have begun before this scene existed, so its controller is told now. The loaded
  // zone is passed because Zone() need not match it yet for a workout.
  if (steroidModeActive) ShowBoostVisuals(zone);
}

// Brings a new road controller up to the economy's present state: capacity, world, pace and
// companion. The companion is only ever switched on here, so the controller has to start without
// it.
void IdleGameManager::SetupGame() {
  GameplayManager* road = RoadController();
  if (road == nullptr) return;
  road->SetupFans(ProcessingCapacity1());
  road->LoadCorrectWorld(World());
  road->SetSpeed(static_cast<float>(ProcessingRateMultiplier()), ProcessingRateMultiplierLevel());
  tmpl::IdleTemplateOpportunityManager* opportunities = OpportunityManager();
  if (opportunities != nullptr && opportunities->HasActiveMultiplier()) road->ToggleCompanion(true);
}

void IdleGameManager::GameplayManager_ProcessComplete() { ProcessProduct(1, nullptr, 0); }

std::vector<BurdenData> IdleGameManager::GetWorldBurdenDatas() const {
  GameplayManager* road = RoadController();
  // Without a road the list is empty, so callers need no test of their own for a missing
  // controller.
  if (road == nullptr) return {};
  return road->GetWorldBurdenDatas();
}

void IdleGameManager::TabZonePlaceHolder_ZoneSelected(std::int32_t zone) {
  const bool workoutLoaded = WorkoutController() != nullptr;
  const bool roadLoaded = RoadController() != nullptr;
  if (zone >= 1 && zone <= 3) {
    // Zones 1 to 3 are switched inside the workout when it is already there: going from zone 1 to
    // 2 calls ZoneSelected(2) and loads nothing. From the road with no workout loaded, a scene
    // load with a transition is needed.
    if (Zone() > 0 || workoutLoaded) {
      if (GameplayManagerWorkOut* workout = WorkoutController()) workout->ZoneSelected(zone);
    } else {
      LoadCorrectSceneForZone(zone, nullptr, true);
    }
  } else if (zone == 0) {
    // Selecting the road while it is already showing does not load it again; both the zone and a
    // live controller are needed for that.
    if (!(Zone() == 0 && roadLoaded)) LoadCorrectSceneForZone(0, nullptr, true);
  }
  // Recorded for whatever number comes in, even one outside 0 to 3, for which no scene is loaded.
  selectedTabZone = zone;
}

}  // namespace tv::game
