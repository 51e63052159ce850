/*
 * Loads, creates and unloads scenes, with one main transition and a separate queue of additive
 * loads. A main load runs as a coroutine: it makes the new scene current, waits for activation,
 * unloads the previous scene, then passes through the optional prepare and load-assets steps back
 * to Idle. The end or cancellation of the current additive load starts the next waiting one. Both
 * kinds share loadingSceneMap_, a list of names in order of request, by which OnSceneLoaded tells
 * requested loads from the engine's own. Callers hold shared Scene objects, which refer to the
 * engine scene by its handle number.
 */
#include "framework/scenes/scene_manager.hpp"

#include <algorithm>
#include <utility>

#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/coroutine_executor.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager_ref.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::framework {

TV_TYPE(IScene, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(SceneManager, Manager, "Tarvolin")
TV_TYPE_END

TV_TYPE(SceneLoadedNotification, void, "Tarvolin", TV_INTERFACES(INotification))
TV_TYPE_END

TV_TYPE(NotificationBeforeLoadSceneAssets, BaseNotification, "Tarvolin")
TV_TYPE_END

TV_TYPE(NotificationLoadSceneAssetsComplete, BaseNotification, "Tarvolin")
TV_TYPE_END

TV_TYPE(NotificationSceneTransitionComplete, BaseNotification, "Tarvolin")
TV_TYPE_END

TV_TYPE(SceneNestedObject, platform::Behaviour, "Tarvolin")
TV_TYPE_END

namespace {

platform::Scenes& EngineScenes() { return platform::Engine::Current().GetScenes(); }

}  // namespace

// --- Scene ---------------------------------------------------------------------------

class SceneManager::Scene final : public ManagedObject<SceneManager>,
                                  public IScene,
                                  public ISceneLoadHandle,
                                  public std::enable_shared_from_this<SceneManager::Scene> {
 public:
  // Cancel acts only on Loading and Unload only on Loaded. Unloaded, Cancelled and Failed are
  // final: no code here moves a scene out of them.
  enum class State { Loading = 0, Loaded = 1, Unloaded = 2, Cancelled = 3, Failed = 4 };

  static const char* StateName(State state) {
    switch (state) {
      case State::Loading: return "Loading";
      case State::Loaded: return "Loaded";
      case State::Unloaded: return "Unloaded";
      case State::Cancelled: return "Cancelled";
      case State::Failed: return "Failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
  }

  // Keeps the handle number and not a pointer, so EngineScene looks the scene up afresh each time.
  // The name is copied, so ToString and the error texts can still give it once the engine scene
  // has gone.
  void SetEngineScene(const platform::Scene& scene) {
    engineScene = scene.handle();
    sceneName = scene.name();
  }
  // None once the engine scene has gone.
  platform::Scene* EngineScene() const {
    // TryCurrent, because a caller's shared handle can outlive the engine. An engineScene of 0 is
    // the initial value and means that none has been set.
    platform::Engine* engine = platform::Engine::TryCurrent();
    return engine != nullptr && engineScene != 0 ? engine->GetScenes().FindByHandle(engineScene) : nullptr;
  }

  std::string Name() const override { return sceneName; }

  std::vector<platform::SceneObject*> RootSceneObjectList() const override {
    if (platform::Scene* scene = EngineScene()) return scene->GetRootObjects();
    return {};
  }

  void TransferRootSceneObjects(const std::vector<platform::SceneObject*>& rootSceneObjects) override {
    // Resolved before the loop, so a scene that is not loaded throws before any root has moved.
    // Null entries are skipped.
    platform::Scene& scene = LoadedEngineScene();
    for (platform::SceneObject* root : rootSceneObjects)
      if (root != nullptr) EngineScenes().MoveRootObject(*root, scene);
  }

  platform::SceneObject* CreateSceneObject() override { return CreateSceneObject("Game Object"); }
  platform::SceneObject* CreateSceneObject(const std::string& name) override {
    return platform::SceneObject::CreateIn(LoadedEngineScene(), name);
  }

  // The state changes before the action runs, so a second Cancel, even one made from inside the
  // action, returns false. Taking the action out of the member also releases what it captured once
  // it has run.
  bool Cancel() override {
    if (state != State::Loading) return false;
    state = State::Cancelled;
    if (CancelAction action = std::exchange(cancelAction, nullptr)) action();
    return true;
  }

  void Unload(bool destroySceneObjects) override {
    if (state != State::Loaded) return;
    UnloadInternal(destroySceneObjects);
    // The state is Unloaded by now, so if this release leads to OnShutdown, the scene is not put
    // on unloadSceneList_ as well.
    if (SceneManager* owner = manager()) owner->ReleaseManagedObject(ManagedHandle(this));
  }

  // Unloading without the release from the manager, as ProcessUnloadSceneList needs it for scenes
  // whose shutdown has already run. The state becomes Unloaded even when the engine scene had gone
  // before.
  void UnloadInternal(bool destroySceneObjects) {
    if (state != State::Loaded) return;
    if (platform::Scene* scene = EngineScene()) {
      if (destroySceneObjects) {
        for (platform::SceneObject* root : scene->GetRootObjects()) root->SetActive(false);
      }
      EngineScenes().UnloadAsync(*scene, destroySceneObjects ? platform::UnloadMode::DestroyRootsNow
                                                             : platform::UnloadMode::AtCompletion);
    }
    state = State::Unloaded;
  }

  void Persist() override {
    SceneManager* owner = manager();
    // This call must not return, as the next line uses owner unchecked.
    if (owner == nullptr) manager_ref_detail::ThrowShutDown();
    owner->PersistManagedObject(ManagedHandle(this));
  }

  // Switching off records only the roots that were active, so switching on again leaves alone
  // those that were off before. With one root on and another off, false records just the first and
  // true turns only that one back on. A repeated call with the same value does nothing, which
  // keeps the record from being overwritten or added to.
  void SetActive(bool active) override {
    if (active == isActive) return;
    isActive = active;
    if (!active) {
      for (platform::SceneObject* root : RootSceneObjectList()) {
        if (!root->IsActiveSelf()) continue;
        disabledRootSceneObjects.emplace_back(root);
        root->SetActive(false);
      }
    } else {
      // A recorded root may have been destroyed in the meantime; its reference then gives null and
      // is skipped.
      for (const platform::Ref<platform::SceneObject>& root : disabledRootSceneObjects)
        if (platform::SceneObject* live = root.get()) live->SetActive(true);
      disabledRootSceneObjects.clear();
    }
  }

  std::string ToString() const override {
    return "[Scene: name=" + Name() + ", state=" + StateName(state) + "]";
  }

  // A scene still loading is cancelled as in Cancel. A loaded one is not unloaded here but left
  // for ProcessUnloadSceneList, and the shared pointer on the list keeps it alive until then.
  void OnShutdown() override {
    if (state == State::Loading) {
      state = State::Cancelled;
      if (CancelAction action = std::exchange(cancelAction, nullptr)) action();
    } else if (state == State::Loaded) {
      if (SceneManager* owner = manager()) owner->unloadSceneList_.push_back(shared_from_this());
    }
    ManagedObject<SceneManager>::OnShutdown();
  }

  std::vector<platform::Ref<platform::SceneObject>> disabledRootSceneObjects;
  bool isActive = true;
  int engineScene = 0;
  std::string sceneName;
  State state = State::Loading;
  // Set by LoadSceneAdditive alone: the caller's cancel action together with the matching queue
  // step. Emptied when Cancel or OnShutdown takes it or the load ends.
  CancelAction cancelAction;

 private:
  // For operations that need a live engine scene: throws where EngineScene would give null.
  platform::Scene& LoadedEngineScene() const {
    platform::Scene* scene = EngineScene();
    if (scene == nullptr) throw InvalidOperationException("The scene '" + sceneName + "' is not loaded");
    return *scene;
  }
};

// --- AdditiveSceneLoader ---------------------------------------------------------------

class SceneManager::AdditiveSceneLoader {
 public:
  AdditiveSceneLoader(std::string name, std::shared_ptr<Scene> handle, SceneManager& manager,
                      CompletionAction completion)
      : sceneName(std::move(name)),
        scene(std::move(handle)),
        Manager(&manager),
        completionAction(std::move(completion)) {}

  // The caller's completion, then the queue step; the queue goes on also when
  // the caller's completion throws.
  void Complete(const std::shared_ptr<IScene>& loaded) {
    try {
      if (completionAction) completionAction(loaded);
    } catch (...) {
      if (SceneManager* manager = Manager.get()) manager->AdvanceQueue(*this);
      throw;
    }
    if (SceneManager* manager = Manager.get()) manager->AdvanceQueue(*this);
  }

  // The name as requested, kept apart from the handle's name, which SetEngineScene replaces. The
  // queue finds and removes its entries by this one, so it must stay unchanged.
  const std::string sceneName;
  const std::shared_ptr<Scene> scene;
  // A Ref, so that a Complete arriving after the manager has gone finds null and leaves out the
  // queue step.
  const platform::Ref<SceneManager> Manager;
  const CompletionAction completionAction;
};

// --- SceneManager ----------------------------------------------------------------------

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

void SceneManager::OnCreate() {
  Manager::OnCreate();
  unloadSceneList_.clear();
  loadingSceneMap_.clear();
  additiveSceneLoadersBySceneName_.clear();
}

// The scene already active at the start becomes the current one without a load of its own and goes
// straight into the asset stage.
void SceneManager::OnStart() {
  Manager::OnStart();
  platform::Scene& active = EngineScenes().ActiveScene();
  currentScene_ = active.handle();
  firstSceneName_ = active.name();
  EnterLoadingAssets(firstSceneName_);
}

// Scenes left over from shutdown are unloaded first. Activated is the state LoadSceneRoutine waits
// for before it unloads the previous scene. Last comes a queue step that was held back while
// holdQueue_ was set.
void SceneManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  ProcessUnloadSceneList();
  currentState_ = State::Activated;
  if (std::exchange(queueStepPending_, false)) StartNextAdditiveLoad();
}

void SceneManager::OnDeactivate() {
  // If the base step shuts down scenes that are still loading, their cancel actions advance the
  // queue. While it is held, StartNextAdditiveLoad only notes that a load is waiting, and
  // OnActivate starts it later.
  holdQueue_ = true;
  // Lifts the hold on every way out, also when the base step throws.
  struct Release {
    bool& hold;
    ~Release() { hold = false; }
  } release{holdQueue_};
  Manager::OnDeactivate();
}

void SceneManager::OnShutdown() {
  ProcessUnloadSceneList();
  // Unlike in OnDeactivate the hold is not lifted afterwards, so loads cancelled during the base
  // shutdown start no others.
  holdQueue_ = true;
  queueStepPending_ = false;
  Manager::OnShutdown();
}

// Goes by name alone: true while at least one load of that name, main or additive, running or
// waiting, is listed.
bool SceneManager::IsManagedSceneLoad(const std::string& sceneName) const {
  return std::find(loadingSceneMap_.begin(), loadingSceneMap_.end(), sceneName) != loadingSceneMap_.end();
}

void SceneManager::SetPrepareLoadAssetsAction(PrepareLoadAssetsStep action) {
  const IInitialiser* owner = initialiser();
  if (owner == nullptr || !owner->InInitialise())
    throw InvalidOperationException("PrepareLoadAssetsAction can only be assigned from Initialiser.OnInitialise");
  // The step serves one transition: EnterLoadingAssets takes it out, and from then on a new one
  // can be assigned.
  if (prepareLoadAssets_) throw InvalidOperationException("PrepareLoadAssets action has already been assigned");
  prepareLoadAssets_ = std::move(action);
}

// Follows the rules of SetPrepareLoadAssetsAction. Assigning a step here also lets a waiting
// EngineSceneLoadCompleteRoutine go on.
void SceneManager::SetLoadAssetsAction(LoadAssetsStep action) {
  const IInitialiser* owner = initialiser();
  if (owner == nullptr || !owner->InInitialise())
    throw InvalidOperationException("LoadAssetsAction can only be assigned from Initialiser.OnInitialise");
  if (loadAssets_) throw InvalidOperationException("LoadAssets action has already been assigned");
  loadAssets_ = std::move(action);
}

void SceneManager::StartManagedRoutine(platform::StepRoutine routine) {
  GetAsynchronousExecutors().StartExecutor(CoroutineExecutor::Create(std::move(routine)));
}

// --- The loading stage -----------------------------------------------------------------

void SceneManager::EnterLoadingAssets(const std::string& loadedSceneName) {
  // The flag is behind a shared pointer because the lambda is copied, into the continuation and on
  // to the step. With a plain bool each copy would count its own first call.
  auto completion = [this, loadedSceneName, completed = std::make_shared<bool>(false)] {
    // A loading step that reports twice ends the transition once.
    if (std::exchange(*completed, true)) return;
    // Records this scene as the one the next transition leaves and takes out the name recorded
    // before. Idle is set ahead of the notifications, so a listener may already call LoadScene
    // from inside them.
    std::optional<std::string> previous = std::exchange(previousSceneName_, loadedSceneName);
    currentState_ = State::Idle;
    Trigger(NotificationLoadSceneAssetsComplete());
    Trigger(NotificationSceneTransitionComplete(std::move(previous), loadedSceneName));
  };
  auto continuation = [this, loadedSceneName, completion](bool success) mutable {
    if (!success) {
      // A failed preparation ends the stage without a notification. The load step is dropped so
      // that it cannot run for a later scene, and previousSceneName_ keeps its old value.
      loadAssets_ = nullptr;
      currentState_ = State::Idle;
      return;
    }
    LoadAssetsStep step = std::exchange(loadAssets_, nullptr);
    if (!step) {
      // Without a load step only the end of the transition is announced; the two notifications
      // about loading assets are left out.
      std::optional<std::string> previous = std::exchange(previousSceneName_, loadedSceneName);
      currentState_ = State::Idle;
      Trigger(NotificationSceneTransitionComplete(std::move(previous), loadedSceneName));
      return;
    }
    currentState_ = State::LoadingAssets;
    Trigger(NotificationBeforeLoadSceneAssets());
    // The state stays LoadingAssets until the step calls the completion, which may be inside this
    // call or frames later.
    step(completion);
  };

  // Taken out before it runs, so it cannot serve a second transition. With neither step assigned,
  // the whole stage finishes inside this call.
  PrepareLoadAssetsStep prepare = std::exchange(prepareLoadAssets_, nullptr);
  if (!prepare) {
    continuation(true);
    return;
  }
  currentState_ = State::PreparingLoad;
  prepare(continuation);
}

// --- The main transition ---------------------------------------------------------------

std::shared_ptr<SceneManager::ISceneLoadHandle> SceneManager::LoadScene(const std::string& sceneName) {
  if (currentState_ != State::Idle)
    throw InvalidOperationException("Cannot load a scene when SceneManager is in state " +
                                    platform::EnumToString(currentState_));
  platform::Scenes& scenes = EngineScenes();
  platform::Scene* current = scenes.FindByHandle(currentScene_);
  if (current != nullptr && current->name() == sceneName)
    throw ArgumentException("Cannot load into a scene from within itself (" + sceneName + ")");

  std::shared_ptr<platform::SceneLoadOperation> operation = scenes.LoadAsync(sceneName);
  if (!operation) {
    // The engine has logged why; the caller sees a failed handle and the
    // manager stays Idle.
    auto failed = CreateManagedObject<SceneManager, Scene>();
    failed->state = Scene::State::Failed;
    return failed;
  }
  // Listed while the load runs, so that OnSceneLoaded recognises the engine's report as a
  // requested load and does not start a second asset stage for it.
  loadingSceneMap_.push_back(sceneName);
  currentState_ = State::LoadingScene;
  auto handle = CreateManagedObject<SceneManager, Scene>();
  // Taken now, because the routine overwrites currentScene_ long before it unloads the old scene.
  const int previousScene = currentScene_;
  StartManagedRoutine(LoadSceneRoutine(sceneName, operation, handle, previousScene));
  handle->sceneName = sceneName;
  return handle;
}

// The parameters are taken by value because the coroutine runs on after LoadScene has returned,
// when references to its arguments could dangle.
platform::StepRoutine SceneManager::LoadSceneRoutine(std::string sceneName,
                                                     std::shared_ptr<platform::SceneLoadOperation> operation,
                                                     std::shared_ptr<Scene> handle, int previousScene) {
  platform::Scenes& scenes = EngineScenes();
  co_yield operation;
  // Done before the result is looked at, so a failed load leaves the list too.
  RemoveLoadingName(sceneName, false);
  // The scene this load built (another scene of that name may be loaded already).
  platform::Scene* loaded = operation->scene();
  if (loaded == nullptr) {
    // The file failed to load (the engine has logged it): no transition.
    if (handle->state == Scene::State::Loading) handle->state = Scene::State::Failed;
    currentState_ = State::Idle;
    co_return;
  }
  currentScene_ = loaded->handle();
  scenes.SetActiveScene(*loaded);
  handle->SetEngineScene(*loaded);
  handle->cancelAction = nullptr;
  // Announced while the state is still LoadingScene. The loop below then keeps both scenes loaded
  // until OnActivate sets Activated.
  Trigger(SceneLoadedNotification(handle));

  while (currentState_ != State::Activated) co_yield platform::NextFrame{};

  // Looked up again by handle, since the previous scene may have gone during the wait. When there
  // is no unload operation, there is nothing to wait for.
  if (platform::Scene* previous = scenes.FindByHandle(previousScene)) {
    if (auto unload = scenes.UnloadAsync(*previous)) co_yield unload;
  }
  // Comes after the previous scene's unload, so that assets used by that scene alone can go as
  // well.
  co_yield scenes.UnloadUnusedAssets();
  EnterLoadingAssets(sceneName);
}

// --- The additive queue ----------------------------------------------------------------

std::shared_ptr<SceneManager::ISceneLoadHandle> SceneManager::LoadSceneAdditive(const std::string& sceneName,
                                                                                CompletionAction completionAction,
                                                                                CancelAction cancelAction) {
  // Waiting loads are keyed by name, so a name can wait only once. The current loader is not in
  // that map: while "Hub" is loading, one more "Hub" may queue, and a third throws. The check
  // stands before anything is created or listed, so a refused call changes nothing.
  if (currentAdditiveSceneLoader_ && additiveSceneLoadersBySceneName_.contains(sceneName))
    throw DuplicateKeyException("An item with the same key has already been added. Key: " + sceneName);

  auto handle = CreateManagedObject<SceneManager, Scene>();
  handle->sceneName = sceneName;
  auto loader = std::make_shared<AdditiveSceneLoader>(sceneName, handle, *this, std::move(completionAction));
  // Weak, because the loader owns the handle and the handle owns this action. A shared pointer
  // here would close the circle and keep both alive.
  std::weak_ptr<AdditiveSceneLoader> weakLoader = loader;
  handle->cancelAction = [this, weakLoader, cancelAction = std::move(cancelAction)] {
    // The loader is still queued or current while its handle can be cancelled.
    std::shared_ptr<AdditiveSceneLoader> cancelled = weakLoader.lock();
    // Cancelling the current load moves the queue on, while a waiting one is merely taken out and
    // the current load continues. The step follows the caller's cancel action and runs also when
    // that throws.
    auto queueStep = [&] {
      if (!cancelled) return;
      if (currentAdditiveSceneLoader_ == cancelled)
        AdvanceQueue(*cancelled);
      else
        RemoveWaitingLoad(*cancelled);
    };
    try {
      if (cancelAction) cancelAction();
    } catch (...) {
      queueStep();
      throw;
    }
    queueStep();
  };

  // Appended for a waiting load too: StartNextAdditiveLoad walks this list to find which one was
  // requested first.
  loadingSceneMap_.push_back(sceneName);
  if (currentAdditiveSceneLoader_) {
    additiveSceneLoadersBySceneName_.emplace(sceneName, loader);
  } else {
    currentAdditiveSceneLoader_ = loader;
    StartManagedRoutine(AdditiveLoadRoutine(loader));
  }
  return handle;
}

// Removes the first entry of the name, because a later entry of the same name belongs to a load
// that is still waiting.
void SceneManager::AdvanceQueue(const AdditiveSceneLoader& loader) {
  RemoveLoadingName(loader.sceneName, false);
  StartNextAdditiveLoad();
}

void SceneManager::StartNextAdditiveLoad() {
  currentAdditiveSceneLoader_.reset();
  if (holdQueue_) {
    queueStepPending_ = !additiveSceneLoadersBySceneName_.empty();
    return;
  }
  // Names of main loads are listed as well but have no waiting loader, so they are passed over.
  // With the list Main, Hub, Shop and loaders waiting for Shop and Hub, Hub starts.
  for (const std::string& name : loadingSceneMap_) {
    auto waiting = additiveSceneLoadersBySceneName_.find(name);
    if (waiting == additiveSceneLoadersBySceneName_.end()) continue;
    currentAdditiveSceneLoader_ = waiting->second;
    // Only the map entry goes. The name stays listed until the load ends, so IsManagedSceneLoad
    // still finds it.
    additiveSceneLoadersBySceneName_.erase(waiting);
    StartManagedRoutine(AdditiveLoadRoutine(currentAdditiveSceneLoader_));
    return;
  }
}

void SceneManager::RemoveWaitingLoad(const AdditiveSceneLoader& loader) {
  auto waiting = additiveSceneLoadersBySceneName_.find(loader.sceneName);
  // The loader is compared as well as the name, so a loader that no longer waits cannot remove
  // another one queued later under the same name.
  if (waiting == additiveSceneLoadersBySceneName_.end() || waiting->second.get() != &loader) return;
  additiveSceneLoadersBySceneName_.erase(waiting);
  RemoveLoadingName(loader.sceneName, true);
}

// A name can be listed twice, once running and once waiting. From Hub, Shop, Hub, the end of the
// running load removes the first and leaves Shop, Hub; cancelling the waiting one removes the last
// and leaves Hub, Shop. A name that is not listed is ignored.
void SceneManager::RemoveLoadingName(const std::string& sceneName, bool lastOccurrence) {
  if (lastOccurrence) {
    auto found = std::find(loadingSceneMap_.rbegin(), loadingSceneMap_.rend(), sceneName);
    // The base of a reverse iterator lies one past its element, hence the step with next. For the
    // last of three entries, found.base() is position 3 and next(found).base() is position 2, the
    // entry itself.
    if (found != loadingSceneMap_.rend()) loadingSceneMap_.erase(std::next(found).base());
  } else {
    auto found = std::find(loadingSceneMap_.begin(), loadingSceneMap_.end(), sceneName);
    if (found != loadingSceneMap_.end()) loadingSceneMap_.erase(found);
  }
}

platform::StepRoutine SceneManager::AdditiveLoadRoutine(std::shared_ptr<AdditiveSceneLoader> loader) {
  platform::Scenes& scenes = EngineScenes();
  std::shared_ptr<Scene> handle = loader->scene;
  // An empty or unknown name gives no operation (the engine logs why).
  std::shared_ptr<platform::SceneLoadOperation> operation;
  if (!loader->sceneName.empty()) operation = scenes.LoadAsync(loader->sceneName);
  if (!operation) {
    // Waits a frame, so that LoadSceneAdditive has returned its handle before the failure is
    // reported and the caller still has a chance to cancel.
    co_yield platform::NextFrame{};
    if (handle->state != Scene::State::Loading) co_return;  // cancelled meanwhile
    handle->state = Scene::State::Failed;
    handle->cancelAction = nullptr;
    loader->Complete(nullptr);
    co_return;
  }
  co_yield operation;

  // The scene this load built (another scene of that name may be loaded already).
  platform::Scene* loaded = operation->scene();
  const bool cancelled = handle->state == Scene::State::Cancelled;
  if (loaded != nullptr && cancelled) {
    // Cancel does not stop the engine's load, so its result is discarded here. Complete must not
    // run as well: the cancel action has already done the queue step, and a second one would drop
    // the loader that is current by now.
    scenes.UnloadAsync(*loaded);
    co_return;
  }
  if (loaded != nullptr) {
    // The handle is made fully usable before the caller's completion receives it. If that
    // completion throws, the queue still moves on, but SceneLoadedNotification is not sent.
    handle->SetEngineScene(*loaded);
    handle->state = Scene::State::Loaded;
    handle->cancelAction = nullptr;
    loader->Complete(handle);
    Trigger(SceneLoadedNotification(handle));
    co_return;
  }
  // A load that was both cancelled and failed needs nothing more, as its queue step has been done.
  if (!cancelled) {
    handle->state = Scene::State::Failed;
    loader->Complete(nullptr);
    handle->cancelAction = nullptr;
  }
}

// --- Scenes made here ------------------------------------------------------------------

std::shared_ptr<IScene> SceneManager::CreateScene(const std::string& name, bool persistent,
                                                  const std::vector<platform::SceneObject*>& transferObjectList) {
  platform::Scenes& scenes = EngineScenes();
  platform::Scene& engineScene = scenes.CreateScene(name);
  auto handle = CreateManagedObject<SceneManager, Scene>();
  if (persistent) handle->Persist();
  handle->SetEngineScene(engineScene);
  for (platform::SceneObject* root : transferObjectList)
    if (root != nullptr) scenes.MoveRootObject(*root, engineScene);
  // Until here the state is the initial Loading. Loaded is what lets Unload act on the scene and
  // OnShutdown list it for unloading.
  handle->state = Scene::State::Loaded;
  return handle;
}

void SceneManager::SetActiveScene(const std::shared_ptr<IScene>& scene) {
  // Accepts only this manager's own Scene class. The cast of a null pointer gives null too, so a
  // null scene ends in the same InvalidCastException.
  auto* managed = dynamic_cast<Scene*>(scene.get());
  if (managed == nullptr) throw InvalidCastException("Specified cast is not valid.");
  platform::Scene* engineScene = managed->EngineScene();
  if (engineScene == nullptr)
    throw InvalidOperationException("The scene '" + managed->Name() + "' is not loaded and cannot be made active");
  EngineScenes().SetActiveScene(*engineScene);
}

void SceneManager::ProcessUnloadSceneList() {
  // Moved out before the loop, so a scene added while it runs waits for the next pass and does not
  // change the vector being walked.
  std::vector<std::shared_ptr<Scene>> scenes = std::move(unloadSceneList_);
  unloadSceneList_.clear();
  for (const std::shared_ptr<Scene>& scene : scenes) scene->UnloadInternal(false);
}

// --- Scenes the engine loaded by itself ----------------------------------------------

void SceneManager::OnSceneLoaded(platform::Scene& scene, platform::SceneLoadMode mode) {
  (void)mode;
  if (IsManagedSceneLoad(scene.name())) return;
  // The handle number is passed and not the scene, because the routine can wait for many frames,
  // in which the scene may go.
  StartManagedRoutine(EngineSceneLoadCompleteRoutine(scene.handle()));
}

platform::StepRoutine SceneManager::EngineSceneLoadCompleteRoutine(int sceneHandle) {
  // The scene becomes current at once, but its asset stage waits until SetLoadAssetsAction has
  // supplied a step.
  currentScene_ = sceneHandle;
  while (!loadAssets_) co_yield platform::NextFrame{};
  // Reads currentScene_ and not sceneHandle, since another load may have made a different scene
  // current during the wait. If that scene has gone, the stage runs with an empty name.
  platform::Scene* scene = EngineScenes().FindByHandle(currentScene_);
  EnterLoadingAssets(scene != nullptr ? scene->name() : std::string());
}

}  // namespace tv::framework
