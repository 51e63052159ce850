/*
 * Runs the loading of a scene's content after start-up, driven by the scene manager. OnInitialise
 * acquires the managers and hands over two callbacks; the scene manager later calls them, and
 * LoadAssets starts either an asset scene or an empty load group. The asset manager's own
 * callbacks then carry the later stages, passing each one to the acquired managers and the
 * notification bus. Those callbacks hold a checked reference to the initialiser, since it can be
 * destroyed while a load is still running.
 */
#include "framework/startup/scene_initialiser.hpp"

#include <utility>

#include "framework/assets/asset_scene_notifications.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::framework {

// Abstract because saveGameManager is left to the concrete initialiser. The two fields are listed
// so that authored data can set them.
TV_TYPE(SceneInitialiser, Initialiser, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(assetSceneName)
  TV_FIELD(makeAssetSceneActive)
TV_TYPE_END

SceneInitialiser::SceneInitialiser() = default;
SceneInitialiser::~SceneInitialiser() = default;

// The scene object reads the engine scene's handle once, when it is made here, and keeps it from
// then on.
void SceneInitialiser::OnCreate() {
  Initialiser::OnCreate();
  scene_ = std::make_shared<InitialiserScene>(*this);
}

// The managers are acquired before the steps are handed over, because LoadAssets uses
// assetManager_ without a check.
void SceneInitialiser::OnInitialise() {
  Initialiser::OnInitialise();
  sceneManager_ = AcquireManager<framework::SceneManager>();
  assetManager_ = AcquireManager<framework::AssetManager>();
  debugManager_ = AcquireManager<framework::DebugManager>();

  // The steps may outlive this initialiser (its scene can go first).
  platform::Ref<SceneInitialiser> self(this);
  // With the initialiser gone the answer is false, so the caller still hears back instead of
  // waiting for a reply.
  sceneManager_->SetPrepareLoadAssetsAction([self](std::function<void(bool)> completionAction) {
    if (SceneInitialiser* live = self.get())
      live->PrepareLoadAssets(std::move(completionAction));
    else
      completionAction(false);
  });
  // With the initialiser gone nothing is loaded, but completion is still reported.
  sceneManager_->SetLoadAssetsAction([self](std::function<void()> completionAction) {
    if (SceneInitialiser* live = self.get())
      live->LoadAssets(std::move(completionAction));
    else
      completionAction();
  });
}

// Without a loaded asset scene there is nothing to announce.
void SceneInitialiser::OnDeactivate() {
  Initialiser::OnDeactivate();
  // The asset scene is on its way out with this cycle: it goes away, it does
  // not arrive again.
  if (assetScene_) Announce(NotificationAssetSceneUnloaded(assetScene_));
}

void SceneInitialiser::PrepareLoadAssets(std::function<void(bool)> completionAction) { completionAction(true); }

// Managers receive the load handle so that what they attach to it counts towards this load. An
// override that leaves out the base call cuts them off from this stage.
void SceneInitialiser::OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) {
  for (BaseManager* manager : AcquiredManagers()) manager->OnLoadSceneAssets(parentHandle);
}

void SceneInitialiser::OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                                          const std::shared_ptr<IAssetHandle>& parentHandle) {
  // The switch comes before the hooks, so the managers already run with the asset scene active.
  if (makeAssetSceneActive) sceneManager_->SetActiveScene(scene);
  for (BaseManager* manager : AcquiredManagers()) manager->OnAssetSceneLoaded(scene, parentHandle);
}

void SceneInitialiser::OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene) {
  for (BaseManager* manager : AcquiredManagers()) manager->OnAssetLoadingComplete(scene);
}

// The bare throw passes on the original exception. If OnInitialisationException throws itself,
// that new error leaves instead.
template <class F>
void SceneInitialiser::Guarded(F&& hook) {
  try {
    hook();
  } catch (...) {
    OnInitialisationException(std::current_exception(), initialisationMarker());
    throw;
  }
}

// Without a bus the notification is dropped.
void SceneInitialiser::Announce(const INotification& notification) {
  if (NotificationManager* bus = notificationManager()) bus->Trigger(notification);
}

void SceneInitialiser::LoadAssets(std::function<void()> completionAction) {
  platform::Ref<SceneInitialiser> self(this);
  if (assetSceneName.empty()) {
    // Step A: the empty group finalised.
    auto finalised = [self, completionAction] {
      completionAction();
      if (SceneInitialiser* live = self.get()) live->Guarded([live] { live->OnLoadingComplete(); });
    };
    // An empty group still gives the managers a handle to load under, so a scene without an asset
    // scene goes through the same steps.
    loadHandle_ = assetManager_->CreateAssetLoadGroup(std::make_shared<DefaultAsynchronousOperation<>>(), nullptr,
                                                      finalised, false);
  } else {
    // Step B: the asset scene loaded.
    auto loaded = [self](const std::shared_ptr<IScene>& scene) {
      SceneInitialiser* live = self.get();
      if (live == nullptr) return;
      // Stored before the hook runs, so an override that reads assetScene() already finds the
      // scene. The handle is read from the member because it is not yet assigned when this
      // callback is created.
      live->assetScene_ = scene;
      live->Guarded([live] { live->OnAssetSceneLoaded(live->assetScene_, live->loadHandle_); });
      live->Announce(NotificationAssetSceneLoaded(live->assetScene_));
    };
    // Step C: the asset scene and everything attached under the handle are in.
    auto finalised = [self, completionAction] {
      // Completion is reported before the check, so the scene manager hears of it even if the
      // initialiser has been destroyed. The hooks follow only while it is alive.
      completionAction();
      SceneInitialiser* live = self.get();
      if (live == nullptr) return;
      live->Guarded([live] { live->OnAssetLoadingComplete(live->assetScene_); });
      live->Guarded([live] { live->OnLoadingComplete(); });
    };
    loadHandle_ = assetManager_->LoadAssetScene(
        assetSceneName, std::make_shared<DefaultAsynchronousOperation<std::shared_ptr<IScene>>>(loaded), nullptr,
        finalised, false);
  }
  // The local copy keeps the handle alive through both calls. If the hook throws, Guarded raises
  // the error again and the announcement is skipped.
  std::shared_ptr<IAssetHandle> handle = loadHandle_;
  Guarded([&] { OnLoadSceneAssets(handle); });
  Announce(NotificationLoadSceneAssets(handle));
}

// --- InitialiserScene ------------------------------------------------------------------

SceneInitialiser::InitialiserScene::InitialiserScene(const SceneInitialiser& initialiser)
    : engineScene(initialiser.sceneObject().scene() != nullptr ? initialiser.sceneObject().scene()->handle() : 0) {}

namespace {

// Looked up afresh on each use, so no pointer to an unloaded scene is kept. Handle 0 stands for no
// scene and gives null, as does a missing engine.
platform::Scene* FindEngineScene(int handle) {
  platform::Engine* engine = platform::Engine::TryCurrent();
  return engine != nullptr && handle != 0 ? engine->GetScenes().FindByHandle(handle) : nullptr;
}

platform::Scene& LoadedEngineScene(int handle) {
  platform::Scene* scene = FindEngineScene(handle);
  if (scene == nullptr) throw InvalidOperationException("The initialiser scene is not loaded");
  return *scene;
}

}  // namespace

// Reading is lenient: a scene that cannot be found has an empty name, and likewise no root
// objects. The calls that change the scene throw instead.
std::string SceneInitialiser::InitialiserScene::Name() const {
  platform::Scene* scene = FindEngineScene(engineScene);
  return scene != nullptr ? scene->name() : std::string();
}

std::vector<platform::SceneObject*> SceneInitialiser::InitialiserScene::RootSceneObjectList() const {
  if (platform::Scene* scene = FindEngineScene(engineScene)) return scene->GetRootObjects();
  return {};
}

void SceneInitialiser::InitialiserScene::TransferRootSceneObjects(
    const std::vector<platform::SceneObject*>& rootSceneObjects) {
  // Looked up before the loop, so a missing scene throws even for an empty list and before
  // anything has moved. Null entries are skipped.
  platform::Scene& scene = LoadedEngineScene(engineScene);
  for (platform::SceneObject* root : rootSceneObjects)
    if (root != nullptr) platform::Engine::Current().GetScenes().MoveRootObject(*root, scene);
}

platform::SceneObject* SceneInitialiser::InitialiserScene::CreateSceneObject(const std::string& name) {
  return platform::SceneObject::CreateIn(LoadedEngineScene(engineScene), name);
}

void SceneInitialiser::InitialiserScene::Unload(bool destroySceneObjects) {
  (void)destroySceneObjects;
  throw InvalidOperationException("Cannot manually unload an initialiser scene");
}

void SceneInitialiser::InitialiserScene::Persist() {
  throw NotImplementedException("Persist not implemented on initialiser scene");
}

void SceneInitialiser::InitialiserScene::SetActive(bool active) {
  (void)active;
  throw NotImplementedException("Enable not implemented on initialiser scene");
}

}  // namespace tv::framework
