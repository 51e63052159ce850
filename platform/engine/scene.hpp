// A scene: an ordered list of root objects under one name. The engine keeps
// the loaded scenes in load order, the active scene (where new objects go) and
// the kept-across-loads scene. Loading scenes from files is built on top of
// this by the scene loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv::platform {

class SceneObject;
class Engine;

class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  // Unique per run; never reused, so a stale handle never finds another scene.
  int32_t handle() const { return handle_; }
  // False once the scene has been closed (its roots destroyed, removed from the engine).
  bool isLoaded() const { return loaded_; }
  bool IsKeptAcrossLoads() const { return kept_; }
  // A scene being built (by the loader) is asleep: its objects are not active
  // in hierarchy, so adding components runs no hook. Engine::WakeScene ends it.
  bool IsAwake() const { return awake_; }

  std::size_t rootCount() const { return roots_.size(); }
  SceneObject* GetRoot(std::size_t index) const { return roots_.at(index).get(); }
  // Root objects in order (clears `out` first).
  void GetRootObjects(std::vector<SceneObject*>& out) const;
  std::vector<SceneObject*> GetRootObjects() const;

  // Moves a root object (of any scene) to the end of this scene's roots; its
  // activity follows this scene's.
  void MoveRootHere(SceneObject& root);

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Lifecycle;
  friend class Transform;
  friend class Instantiation;
  friend class SceneBuilder;
  Scene(std::string name, int32_t handle, bool kept);

  std::string name_;
  int32_t handle_;
  bool kept_;
  bool loaded_ = true;
  bool awake_ = true;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace tv::platform
