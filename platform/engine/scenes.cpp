/*
 * Loads scenes from resource files and unloads them, at once or through operations that finish
 * some frames later. Load and SceneLoadOperation both end in Build, which parses the file, fills a
 * new scene, wakes it and raises sceneLoaded. An unload goes from UnloadAsync through
 * UnloadOperation to FinishUnload, and unloading_ holds its handle in between so a second request
 * is refused. Operations remember a scene by handle, not by pointer, because it may be gone by the
 * time they look.
 */
#include "platform/engine/scenes.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

// ---- operations -------------------------------------------------------------------

SceneLoadOperation::SceneLoadOperation(Scenes& scenes, std::string name, uint32_t latencyFrames)
    : AsyncOperation(latencyFrames), scenes_(scenes), name_(std::move(name)) {}

// Looked up on each call, so the answer turns to null once the scene is closed. A handle of 0
// means no scene was built.
Scene* SceneLoadOperation::scene() const { return handle_ ? scenes_.FindByHandle(handle_) : nullptr; }

void SceneLoadOperation::OnCompleting() {
  // The name was checked when the load was requested, but frames have passed since, so the file is
  // looked up again.
  const ResourceFile* file = scenes_.FileOf(name_);
  if (!file) {
    scenes_.engine_.Log().Log(LogType::Error, "The scene '" + name_ + "' is no longer in the resources.");
    return;
  }
  try {
    handle_ = scenes_.Build(*file, SceneLoadMode::Additive).handle();
  } catch (...) {
    // The error stops here and the operation still completes; handle_ stays 0, so scene() gives
    // null.
    scenes_.engine_.ReportException(std::current_exception(), nullptr);
  }
}

UnloadOperation::UnloadOperation(Scenes& scenes, Scene& scene, uint32_t latencyFrames)
    : AsyncOperation(latencyFrames), scenes_(scenes), name_(scene.name()), handle_(scene.handle()) {}

void UnloadOperation::OnCompleting() { scenes_.FinishUnload(handle_); }

// ---- scenes ---------------------------------------------------------------------------

Scenes::Scenes(Engine& engine, Resources& resources) : engine_(engine), resources_(resources) {}

// Tries the name under scenes/ first, then as a path of its own: "Menu" is looked up as
// "scenes/Menu", then as "Menu".
const ResourceFile* Scenes::FileOf(std::string_view name) {
  if (name.empty()) return nullptr;
  // Loaded by exact name: the index is case-insensitive, the name is not.
  for (const std::string& path : {"scenes/" + std::string(name), std::string(name)}) {
    const ResourceFile* file = resources_.FindFile(path, "scene");
    // The length test comes first so that the character after the name can be read. That character
    // must be a dot: for "scenes/Game", the path "scenes/Game2.scene.json" has a '2' there and is
    // refused, and "scenes/game.scene.json" fails the comparison by case.
    if (file && file->path.size() > path.size() && file->path.compare(0, path.size(), path) == 0 &&
        file->path[path.size()] == '.') {
      return file;
    }
  }
  return nullptr;
}

bool Scenes::Exists(std::string_view name) { return FileOf(name) != nullptr; }

std::vector<Scene*> Scenes::Loaded() const {
  std::vector<Scene*> out;
  for (const auto& s : engine_.LoadedScenes()) out.push_back(s.get());
  return out;
}

Scene& Scenes::Build(const ResourceFile& file, SceneLoadMode mode) {
  const std::string where = file.Describe();
  // Parsed before the scene is created, so malformed text leaves nothing to clean up.
  const Json doc = ParseAuthoredJson(file.Read(), where);
  Scene& scene = engine_.CreateScene(file.stem, false);
  SceneBuilder builder(resources_, where);
  try {
    builder.BuildScene(doc, scene);
  } catch (...) {
    // Removes the half-filled scene before the caller sees the error.
    engine_.CloseScene(scene);
    throw;
  }
  // Chosen before waking, so objects that hooks create without naming a scene go to the right one.
  // An additive load leaves an existing active scene as it is; Single only changes which scene is
  // active here and closes no other.
  if (!engine_.TryActiveScene() || mode == SceneLoadMode::Single) engine_.SetActiveScene(scene);
  builder.WakeScene();
  try {
    sceneLoaded.Invoke(scene, mode);
  } catch (...) {
    // An exception from a listener is reported but does not undo the load, as the scene is already
    // awake.
    engine_.ReportException(std::current_exception(), nullptr);
  }
  return scene;
}

std::shared_ptr<SceneLoadOperation> Scenes::LoadAsync(std::string_view name) {
  if (name.empty()) {
    engine_.Log().Log(LogType::Error, "A scene cannot be loaded without a name.");
    return nullptr;
  }
  if (!FileOf(name)) {
    engine_.Log().Log(LogType::Error, "The scene '" + std::string(name) +
                                          "' cannot be loaded: there is no scenes/" + std::string(name) +
                                          ".scene.json in the resources.");
    return nullptr;
  }
  // The operation gets its own copy of the name, since the view may not outlive this call, and the
  // current latency; a later SetLatencyFrames does not affect it.
  auto operation = std::make_shared<SceneLoadOperation>(*this, std::string(name), latency_);
  engine_.StartOperation(operation);
  return operation;
}

// Unlike LoadAsync, lets a missing file or a load error reach the caller as an exception.
Scene& Scenes::Load(std::string_view name, SceneLoadMode mode) {
  const ResourceFile* file = FileOf(name);
  if (!file) throw NotFoundException("There is no scene '" + std::string(name) + "' in the resources.");
  return Build(*file, mode);
}

void Scenes::Check(const ResourceFile& file) {
  const std::string where = file.Describe();
  const Json doc = ParseAuthoredJson(file.Read(), where);
  Scene& scratch = engine_.CreateScene(file.stem, false);
  // Closes the scratch scene on success and on a throw alike. The builder is declared after it and
  // so is destroyed first, while the scene still exists.
  struct Close {
    Engine& engine;
    Scene& scene;
    ~Close() { engine.CloseScene(scene); }
  } close{engine_, scratch};
  SceneBuilder builder(resources_, where);
  builder.BuildScene(doc, scratch);
}

// The duplicate test is made here and not in Build, so it does not cover scenes loaded from files.
Scene& Scenes::CreateScene(std::string name) {
  if (Find(name)) throw ArgumentException("A scene named '" + name + "' is already loaded.", "name");
  return engine_.CreateScene(std::move(name));
}

void Scenes::MoveRootObject(SceneObject& root, Scene& scene) { scene.MoveRootHere(root); }

void Scenes::KeepAcrossLoads(SceneObject& object) { object.KeepAcrossLoads(); }

std::shared_ptr<UnloadOperation> Scenes::UnloadAsync(std::string_view name, UnloadMode mode) {
  Scene* scene = Find(name);
  if (!scene) {
    engine_.Log().Log(LogType::Error, "The scene '" + std::string(name) + "' cannot be unloaded: it is not loaded.");
    return nullptr;
  }
  return UnloadAsync(*scene, mode);
}

std::shared_ptr<UnloadOperation> Scenes::UnloadAsync(Scene& scene, UnloadMode mode) {
  // The message below tests the same conditions in turn, so "already being unloaded" is what
  // remains for a loaded, ordinary scene.
  if (!scene.isLoaded() || scene.IsKeptAcrossLoads() ||
      std::find(unloading_.begin(), unloading_.end(), scene.handle()) != unloading_.end()) {
    engine_.Log().Log(LogType::Error, "The scene '" + scene.name() + "' cannot be unloaded: " +
                                          (scene.IsKeptAcrossLoads() ? "it is the kept-across-loads scene."
                                           : scene.isLoaded()        ? "it is already being unloaded."
                                                                     : "it is not loaded."));
    return nullptr;
  }
  // Recorded before any root is destroyed, so an unload of this scene requested during that
  // destruction is already refused.
  unloading_.push_back(scene.handle());
  if (mode == UnloadMode::DestroyRootsNow) {
    for (SceneObject* root : scene.GetRootObjects()) DestroyNow(root);
  }
  auto operation = std::make_shared<UnloadOperation>(*this, scene, latency_);
  engine_.StartOperation(operation);
  return operation;
}

void Scenes::FinishUnload(int32_t handle) {
  // Erased even if the scene has vanished meanwhile, so no stale handle stays in the list.
  std::erase(unloading_, handle);
  Scene* scene = FindByHandle(handle);
  // The scene may have been closed by other means while the operation waited; then there is
  // nothing to close and no event is raised.
  if (!scene || scene->IsKeptAcrossLoads()) return;
  engine_.CloseScene(*scene);
  try {
    sceneUnloaded.Invoke(*scene);
  } catch (...) {
    engine_.ReportException(std::current_exception(), nullptr);
  }
}

std::shared_ptr<AsyncOperation> Scenes::UnloadUnusedAssets() { return resources_.UnloadUnused(); }

}  // namespace tv::platform
