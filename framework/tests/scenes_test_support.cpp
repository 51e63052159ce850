/*
 * Boots a small engine for the scene tests and records what the scene code calls as text lines in
 * one journal. The fixture resets the type registry, the journal and the static hooks and writes
 * the scene files; StartScene then boots and adds the initialiser, which acquires the probe
 * manager. From there both append a line from their callbacks, and the probe also for
 * notifications, until a test drains them with TakeSceneJournal. Through the hooks a test can hold
 * back the preparation, attach loads of its own or make one callback throw. The manager accessors
 * need the ManagerRoot, so they come after StartScene.
 */
#include "framework/tests/scenes_test_support.hpp"

#include "framework/assets/asset_scene_notifications.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::framework::testing {

TV_TYPE(ProbeManager, Manager, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(TestSceneInitialiser, SceneInitialiser, "Tarvolin.Tests")
TV_TYPE_END

std::vector<std::string>& SceneJournal() {
  // One journal for the whole process, which is why the fixture clears it before each test.
  static std::vector<std::string> journal;
  return journal;
}

std::vector<std::string> TakeSceneJournal() {
  std::vector<std::string> lines = std::move(SceneJournal());
  // A moved-from vector is valid but its content is unspecified; clearing it makes the journal
  // surely empty.
  SceneJournal().clear();
  return lines;
}

namespace {

void Note(std::string line) { SceneJournal().push_back(std::move(line)); }

// Rethrowing is the only way to read the message behind an exception_ptr. The pointer must not be
// null, and an exception not derived from std::exception passes through to the caller.
std::string What(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

// --- ProbeManager ----------------------------------------------------------------------

std::function<void(ProbeManager&, const std::shared_ptr<IAssetHandle>&)>& ProbeManager::LoadSceneAssetsHook() {
  static std::function<void(ProbeManager&, const std::shared_ptr<IAssetHandle>&)> hook;
  return hook;
}

void ProbeManager::OnInitialise() {
  Manager::OnInitialise();
  // Until this has run, assets() has no manager to return.
  assetManager_ = Initialiser::Of(*this).AcquireManager<AssetManager>();
}

void ProbeManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  // Noted ahead of the guard, so a later activation, such as the one under the next scene's
  // initialiser, leaves its line too.
  Note("Probe.OnActivate");
  // The subscriptions last beyond one activation. Listening again would note each notification
  // twice.
  if (!firstActivation) return;
  Listen<NotificationBeforeLoadSceneAssets>(this, [](const auto&) { Note("NotificationBeforeLoadSceneAssets"); });
  Listen<NotificationLoadSceneAssets>(this, [](const auto&) { Note("NotificationLoadSceneAssets"); });
  Listen<NotificationAssetSceneLoaded>(this, [](const NotificationAssetSceneLoaded& n) {
    Note("NotificationAssetSceneLoaded(" + n.loadedScene->Name() + ")");
  });
  Listen<NotificationAssetSceneUnloaded>(this, [](const NotificationAssetSceneUnloaded& n) {
    Note("NotificationAssetSceneUnloaded(" + n.UnloadedScene->Name() + ")");
  });
  Listen<NotificationLoadSceneAssetsComplete>(this, [](const auto&) { Note("NotificationLoadSceneAssetsComplete"); });
  Listen<NotificationSceneTransitionComplete>(this, [](const NotificationSceneTransitionComplete& n) {
    // The first scene has no predecessor; without one the line reads like "(none -> Start)".
    Note("NotificationSceneTransitionComplete(" + n.PreviousScene.value_or("none") + " -> " + n.LoadedScene + ")");
  });
  Listen<SceneLoadedNotification>(this, [](const SceneLoadedNotification& n) {
    Note("SceneLoadedNotification(" + n.scene->Name() + ")");
  });
}

void ProbeManager::OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) {
  Note("Probe.OnLoadSceneAssets");
  // An empty function counts as false, so without a hook only the line is noted. A hook gets the
  // parent handle to attach its loads to.
  if (auto& hook = LoadSceneAssetsHook()) hook(*this, parentHandle);
}

void ProbeManager::OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                                      const std::shared_ptr<IAssetHandle>& parentHandle) {
  (void)parentHandle;
  Note("Probe.OnAssetSceneLoaded(" + scene->Name() + ")");
}

void ProbeManager::OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene) {
  // The scene may be null here, which is noted as "none".
  Note("Probe.OnAssetLoadingComplete(" + (scene ? scene->Name() : std::string("none")) + ")");
}

// --- TestSceneInitialiser --------------------------------------------------------------

std::function<void(std::function<void(bool)>)>& TestSceneInitialiser::PrepareHook() {
  static std::function<void(std::function<void(bool)>)> hook;
  return hook;
}

std::string& TestSceneInitialiser::FailingHook() {
  static std::string hook;
  return hook;
}

void TestSceneInitialiser::OnInitialise() {
  // The marker tells which part is under way. "Assets" is set only after both managers are
  // acquired, so an exception before that leaves "Managers" standing.
  set_initialisationMarker("Managers");
  SceneInitialiser::OnInitialise();
  saveGameManager_ = AcquireManager<StartupSaveGameManager>();
  AcquireManager<ProbeManager>();
  set_initialisationMarker("Assets");
}

void TestSceneInitialiser::OnDeactivate() {
  Note("Initialiser.OnDeactivate");
  SceneInitialiser::OnDeactivate();
}

void TestSceneInitialiser::PrepareLoadAssets(std::function<void(bool)> completionAction) {
  Note("Initialiser.PrepareLoadAssets");
  // A set hook replaces the base preparation and takes over the completion: loading goes on only
  // when the hook, or a test that kept the action, calls it.
  if (auto& hook = PrepareHook())
    hook(std::move(completionAction));
  else
    SceneInitialiser::PrepareLoadAssets(std::move(completionAction));
}

void TestSceneInitialiser::MaybeFail(const std::string& hook) {
  // Compares the whole name, so one hook at most fails. With "OnLoadingComplete" set, the message
  // is "OnLoadingComplete failed".
  if (FailingHook() == hook) throw InvalidOperationException(hook + " failed");
}

void TestSceneInitialiser::OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) {
  // Fails before the base class is called, so none of the base's work for this hook is done.
  MaybeFail("OnLoadSceneAssets");
  SceneInitialiser::OnLoadSceneAssets(parentHandle);
}

void TestSceneInitialiser::OnAssetSceneLoaded(const std::shared_ptr<IScene>& scene,
                                              const std::shared_ptr<IAssetHandle>& parentHandle) {
  MaybeFail("OnAssetSceneLoaded");
  SceneInitialiser::OnAssetSceneLoaded(scene, parentHandle);
}

void TestSceneInitialiser::OnAssetLoadingComplete(const std::shared_ptr<IScene>& scene) {
  MaybeFail("OnAssetLoadingComplete");
  SceneInitialiser::OnAssetLoadingComplete(scene);
}

void TestSceneInitialiser::OnLoadingComplete() {
  // Comes before the note, so a failing hook leaves no line in the journal.
  MaybeFail("OnLoadingComplete");
  Note("Initialiser.OnLoadingComplete");
}

void TestSceneInitialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  // Collects instead of passing on to the base. Marker "Assets" with the message
  // "OnLoadSceneAssets failed" becomes "Assets: OnLoadSceneAssets failed".
  exceptions.push_back(marker + ": " + What(exception));
}

// --- SceneLoadingTest ------------------------------------------------------------------

SceneLoadingTest::SceneLoadingTest() {
  auto& registry = platform::TypeRegistry::Instance();
  // The registry is shared by the whole process, so it is emptied before the types are added
  // again. The two test types follow, since scene files refer to TestSceneInitialiser by name.
  registry.ResetForTests();
  RegisterTypes(registry);
  registry.Add<ProbeManager>();
  registry.Add<TestSceneInitialiser>();
  SceneJournal().clear();
  ProbeManager::LoadSceneAssetsHook() = nullptr;
  TestSceneInitialiser::PrepareHook() = nullptr;
  TestSceneInitialiser::FailingHook().clear();
  Config().workerThreads = 1;
  Files().Add("project/project.json", R"({"scenes": ["Start"]})");
  AddScene("Start");
}

SceneLoadingTest::~SceneLoadingTest() {
  // Hooks may refer to locals of the finished test and must not outlive it.
  ProbeManager::LoadSceneAssetsHook() = nullptr;
  TestSceneInitialiser::PrepareHook() = nullptr;
}

void SceneLoadingTest::AddScene(const std::string& name, bool withInitialiser) {
  // AddScene("Next", true) gives "Next Root" the component and leaves "Next Light" plain. The name
  // goes into the JSON unescaped, so it must hold no quotes or backslashes.
  const std::string initialiser =
      withInitialiser ? R"(, "components": [{ "type": "TestSceneInitialiser" }])" : std::string();
  Files().Add("scenes/" + name + ".scene.json",
              R"({ "kind": "scene", "name": ")" + name + R"(", "objects": [
                   { "id": 1, "name": ")" + name + R"( Root", "transform": {})" + initialiser + R"( },
                   { "id": 2, "name": ")" + name + R"( Light", "transform": {} } ] })");
}

TestSceneInitialiser& SceneLoadingTest::StartScene(const std::string& assetSceneName, bool makeAssetSceneActive) {
  Boot("Start");
  platform::SceneObject* object =
      platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  auto* initialiser = object->AddComponent<TestSceneInitialiser>();
  // Both settings are made between AddComponent and Step, because the cycle that starts in that
  // frame works from them. The returned reference lasts only as long as the "Start" scene's object
  // does.
  initialiser->assetSceneName = assetSceneName;
  initialiser->makeAssetSceneActive = makeAssetSceneActive;
  Step();
  return *initialiser;
}

SceneManager& SceneLoadingTest::sceneManager() const { return ManagerRoot::Find()->GetManager<SceneManager>(); }
AssetManager& SceneLoadingTest::assetManager() const { return ManagerRoot::Find()->GetManager<AssetManager>(); }
ProbeManager& SceneLoadingTest::probe() const { return ManagerRoot::Find()->GetManager<ProbeManager>(); }

std::vector<std::string> SceneLoadingTest::LoadedSceneNames() {
  std::vector<std::string> names;
  for (platform::Scene* scene : engine().GetScenes().Loaded()) names.push_back(scene->name());
  return names;
}

std::string SceneLoadingTest::ActiveSceneName() { return engine().GetScenes().ActiveScene().name(); }

}  // namespace tv::framework::testing
