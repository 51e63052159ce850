// Scene loading on top of the engine's scene list: scene files
// resources/scenes/<Name>.scene.json, loaded additively by exact name.
//
//   auto op = engine.GetScenes().LoadAsync("Game");   // none (and an error) for "" or an unknown name
//   op->completed += [](AsyncOperation&) { ... };       // in the routine phase of the next frame
//
// A load completes in the routine phase `latency` frames after the request (default 1):
// the scene's objects are created in file order (parents before children) with their
// fields set, then every active object wakes (creation, then enable, per root in
// order), then `sceneLoaded` is raised, then the operation is done. A file with a load
// error logs the error as an exception and completes with no scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/engine/async_operation.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"

namespace tv::platform {

class Resources;
class Scenes;
struct ResourceFile;

enum class SceneLoadMode { Single, Additive };

// How an unload treats the scene's roots.
enum class UnloadMode {
  AtCompletion,    // roots destroyed, in order, when the operation completes
  DestroyRootsNow  // roots destroyed at once, in order; the scene goes when the operation completes
};

class SceneLoadOperation final : public AsyncOperation {
 public:
  SceneLoadOperation(Scenes& scenes, std::string name, uint32_t latencyFrames);
  const std::string& sceneName() const { return name_; }
  // The loaded scene once done (none when its file failed, or once it is unloaded).
  Scene* scene() const;

 protected:
  void OnCompleting() override;

 private:
  Scenes& scenes_;
  std::string name_;
  int32_t handle_ = 0;
};

class UnloadOperation final : public AsyncOperation {
 public:
  UnloadOperation(Scenes& scenes, Scene& scene, uint32_t latencyFrames);
  const std::string& sceneName() const { return name_; }

 protected:
  void OnCompleting() override;

 private:
  Scenes& scenes_;
  std::string name_;
  int32_t handle_;
};

class Scenes final : public EngineService {
 public:
  Scenes(Engine& engine, Resources& resources);

  // Additive, asynchronous. An empty or unknown name logs an error and gives none.
  std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name);
  // Synchronous (Boot's start-up scene): the scene, awake. NotFoundException for an
  // unknown name, JsonException for a load error.
  Scene& Load(std::string_view name, SceneLoadMode mode = SceneLoadMode::Additive);
  // Whether a scene file of that exact name exists.
  bool Exists(std::string_view name);
  // Frames from a request to its completion (at least 1).
  void SetLatencyFrames(uint32_t frames) { latency_ = frames < 1 ? 1 : frames; }
  uint32_t latencyFrames() const { return latency_; }

  // Loaded scenes by name (the first of that name), by handle, and in load order.
  Scene* Find(std::string_view name) const { return engine_.FindScene(name); }
  Scene* FindByHandle(int32_t handle) const { return engine_.FindSceneByHandle(handle); }
  std::size_t Count() const { return engine_.LoadedScenes().size(); }
  Scene& GetAt(std::size_t index) const { return *engine_.LoadedScenes().at(index); }
  std::vector<Scene*> Loaded() const;

  // New objects go to the active scene.
  Scene& ActiveScene() { return engine_.ActiveScene(); }
  void SetActiveScene(Scene& scene) { engine_.SetActiveScene(scene); }
  // An empty loaded scene; ArgumentException when a loaded scene has that name.
  Scene& CreateScene(std::string name);
  // Moves a root object (with its subtree) to the end of another scene's roots.
  void MoveRootObject(SceneObject& root, Scene& scene);

  // Asynchronous unload of a loaded scene; none (and an error) when no scene of that
  // name is loaded or it is already being unloaded.
  std::shared_ptr<UnloadOperation> UnloadAsync(std::string_view name, UnloadMode mode = UnloadMode::AtCompletion);
  std::shared_ptr<UnloadOperation> UnloadAsync(Scene& scene, UnloadMode mode = UnloadMode::AtCompletion);

  // The scene of objects kept across loads; KeepAcrossLoads moves an object's root there.
  Scene& KeptAcrossLoads() { return engine_.KeptAcrossLoadsScene(); }
  void KeepAcrossLoads(SceneObject& object);

  // "Release unreferenced assets": the resource store's unused-asset sweep.
  std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  // Nothing to refresh without a renderer.
  void RefreshEnvironmentLighting() {}

  // Raised after a loaded scene's objects woke, before its operation completes.
  Event<Scene&, SceneLoadMode> sceneLoaded;
  // Raised when an unload has removed the scene.
  Event<Scene&> sceneUnloaded;

  // Builds a scene file into a scratch scene and closes it again without waking
  // anything: the checker's way to find load errors. Throws them.
  void Check(const ResourceFile& file);

 private:
  friend class SceneLoadOperation;
  friend class UnloadOperation;
  const ResourceFile* FileOf(std::string_view name);
  Scene& Build(const ResourceFile& file, SceneLoadMode mode);
  void FinishUnload(int32_t handle);

  Engine& engine_;
  Resources& resources_;
  uint32_t latency_ = 1;
  std::vector<int32_t> unloading_;
};

}  // namespace tv::platform
