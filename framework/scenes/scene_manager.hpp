// Moves the program from one composing scene to the next and loads content
// scenes beside the current one.
//
//   auto handle = sceneManager.LoadSceneAdditive("GameScene",
//       [](const std::shared_ptr<IScene>& scene) { ... none when it failed ... }, nullptr);
//   sceneManager.LoadScene("WorkoutScene");   // only while Idle
//
// The main transition (LoadScene) loads the new scene additively, waits until
// its initialiser has run the acquisition cycle (the manager is then
// Activated), unloads the old main scene, has the engine release what nothing
// references any more and runs the new scene's loading stage: the two steps
// its initialiser handed over (PrepareLoadAssets, LoadAssets), announced by
// NotificationBeforeLoadSceneAssets, NotificationLoadSceneAssetsComplete and
// NotificationSceneTransitionComplete. The first scene's loading stage runs
// from the manager's start hook.
//
// Additive loads run one at a time in request order. Each hands out a managed
// scene handle that is disposed at the next acquisition cycle unless it was
// persisted: still loading, it is cancelled; loaded, the scene is unloaded at
// the manager's next activation. A load that cannot start (no name, no such
// scene) or whose file fails completes with none and the queue goes on; a
// waiting load that is cancelled leaves the queue without disturbing the load
// in progress.
//
// Every routine runs on the manager's executors, so a shutdown ends them.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/managers/manager.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Scene;
class SceneLoadOperation;
class SceneObject;
enum class SceneLoadMode;
}  // namespace tv::platform

namespace tv::framework {

class SceneManager : public Manager {
  TV_REFLECTABLE(SceneManager);

 public:
  using IScene = framework::IScene;
  using ISceneLoadHandle = framework::ISceneLoadHandle;

  enum class State { Idle = 0, LoadingScene = 1, WaitingForActivation = 2, Activated = 3, PreparingLoad = 4, LoadingAssets = 5 };
  TV_NESTED_ENUM(State, Idle, LoadingScene, WaitingForActivation, Activated, PreparingLoad, LoadingAssets)

  // The initialiser's two loading steps.
  using PrepareLoadAssetsStep = std::function<void(std::function<void(bool)>)>;
  using LoadAssetsStep = std::function<void(std::function<void()>)>;
  // Gets the loaded scene, or none when the load failed.
  using CompletionAction = std::function<void(const std::shared_ptr<IScene>&)>;
  using CancelAction = std::function<void()>;

  static inline const std::string LogCategory = "Tarvolin.SceneManager";

  SceneManager();
  ~SceneManager() override;

  bool Busy() const { return currentState_ != State::Idle; }
  State currentState() const { return currentState_; }
  // Whether a managed load of that scene is in progress or waiting.
  bool IsManagedSceneLoad(const std::string& sceneName) const;
  // The active scene's name when the manager started.
  const std::string& FirstSceneName() const { return firstSceneName_; }

  // Only inside the initialiser's acquisition cycle, and once per loading
  // stage: InvalidOperationException otherwise.
  void SetPrepareLoadAssetsAction(PrepareLoadAssetsStep action);
  void SetLoadAssetsAction(LoadAssetsStep action);

  // The main transition. InvalidOperationException "Cannot load a scene when
  // SceneManager is in state <State>" unless Idle; ArgumentException "Cannot
  // load into a scene from within itself (<name>)" for the current scene. A
  // scene the engine cannot load fails the handle and leaves the manager Idle.
  std::shared_ptr<ISceneLoadHandle> LoadScene(const std::string& sceneName);
  // Queues an additive load; either action may be none. A second waiting load
  // of one name fails with DuplicateKeyException and changes nothing.
  std::shared_ptr<ISceneLoadHandle> LoadSceneAdditive(const std::string& sceneName, CompletionAction completionAction,
                                                      CancelAction cancelAction);
  // A new empty engine scene holding the given root objects, as a loaded
  // managed scene (persisted when asked). ArgumentException when a loaded
  // scene has that name.
  std::shared_ptr<IScene> CreateScene(const std::string& name, bool persistent,
                                      const std::vector<platform::SceneObject*>& transferObjectList);
  // InvalidCastException "Specified cast is not valid." for a scene that is
  // not one of this manager's; InvalidOperationException for one whose
  // engine scene is not loaded.
  void SetActiveScene(const std::shared_ptr<IScene>& scene);

  // The scene handles waiting to be unloaded (diagnostics).
  std::size_t PendingUnloadCount() const { return unloadSceneList_.size(); }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnActivate(bool firstActivation) override;
  void OnDeactivate() override;
  void OnShutdown() override;

 private:
  class Scene;
  class AdditiveSceneLoader;

  void EnterLoadingAssets(const std::string& loadedSceneName);
  void ProcessUnloadSceneList();
  void StartManagedRoutine(platform::StepRoutine routine);
  // Takes the first listed name that is really waiting and starts its load.
  void StartNextAdditiveLoad();
  // The queue step of the load in progress: its name leaves the list, the next starts.
  void AdvanceQueue(const AdditiveSceneLoader& loader);
  // A waiting load leaves the queue: its own entries only.
  void RemoveWaitingLoad(const AdditiveSceneLoader& loader);
  void RemoveLoadingName(const std::string& sceneName, bool lastOccurrence);
  // Not connected to the engine's scene-loaded event.
  void OnSceneLoaded(platform::Scene& scene, platform::SceneLoadMode mode);

  platform::StepRoutine LoadSceneRoutine(std::string sceneName, std::shared_ptr<platform::SceneLoadOperation> operation,
                                         std::shared_ptr<Scene> handle, int previousScene);
  platform::StepRoutine AdditiveLoadRoutine(std::shared_ptr<AdditiveSceneLoader> loader);
  platform::StepRoutine EngineSceneLoadCompleteRoutine(int sceneHandle);

  State currentState_ = State::Idle;
  int currentScene_ = 0;  // the engine scene's handle
  PrepareLoadAssetsStep prepareLoadAssets_;
  LoadAssetsStep loadAssets_;
  std::vector<std::shared_ptr<Scene>> unloadSceneList_;
  std::optional<std::string> previousSceneName_;
  std::vector<std::string> loadingSceneMap_;
  std::string firstSceneName_;
  std::map<std::string, std::shared_ptr<AdditiveSceneLoader>> additiveSceneLoadersBySceneName_;
  std::shared_ptr<AdditiveSceneLoader> currentAdditiveSceneLoader_;
  // While a deactivation or shutdown disposes the handles, a cancelled load
  // does not start the next one: what survives starts at the next activation.
  bool holdQueue_ = false;
  bool queueStepPending_ = false;
};

// A managed engine scene load finished (main or additive).
class SceneLoadedNotification : public INotification {
  TV_REFLECTABLE(SceneLoadedNotification);

 public:
  explicit SceneLoadedNotification(std::shared_ptr<IScene> loaded) : scene(std::move(loaded)) {}
  std::shared_ptr<IScene> scene;
};

// The loading step of a scene is about to run.
class NotificationBeforeLoadSceneAssets : public BaseNotification {
  TV_REFLECTABLE(NotificationBeforeLoadSceneAssets);

 public:
  NotificationBeforeLoadSceneAssets() = default;
};

// The loading step of a scene has completed.
class NotificationLoadSceneAssetsComplete : public BaseNotification {
  TV_REFLECTABLE(NotificationLoadSceneAssetsComplete);

 public:
  NotificationLoadSceneAssetsComplete() = default;
};

// A transition ended; PreviousScene is none for the first scene.
class NotificationSceneTransitionComplete : public BaseNotification {
  TV_REFLECTABLE(NotificationSceneTransitionComplete);

 public:
  NotificationSceneTransitionComplete(std::optional<std::string> previousScene, std::string loadedScene)
      : PreviousScene(std::move(previousScene)), LoadedScene(std::move(loadedScene)) {}
  std::optional<std::string> PreviousScene;
  std::string LoadedScene;
};

// An empty marker on objects instantiated inside another object.
class SceneNestedObject : public platform::Behaviour {
  TV_REFLECTABLE(SceneNestedObject);

 public:
  SceneNestedObject() = default;
};

}  // namespace tv::framework
