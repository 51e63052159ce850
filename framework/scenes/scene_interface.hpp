// A loaded scene as the scene manager hands it out, and a scene load that can
// still be called off. Managers see scenes only through these interfaces
// (SceneManager::IScene, SceneManager::ISceneLoadHandle).
#pragma once

#include <string>
#include <vector>

#include "framework/execution/handle.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {
class SceneObject;
}

namespace tv::framework {

class IScene {
  TV_REFLECTABLE(IScene);

 public:
  virtual ~IScene() = default;

  // The engine scene's name; empty while nothing is loaded behind it.
  virtual std::string Name() const = 0;
  // The engine scene's root objects in order; empty while it is not loaded.
  virtual std::vector<platform::SceneObject*> RootSceneObjectList() const = 0;
  // The same list under the name the game template knows it by.
  std::vector<platform::SceneObject*> RootGameObjectList() const { return RootSceneObjectList(); }
  // Moves each given root object (of any scene) into this scene.
  virtual void TransferRootSceneObjects(const std::vector<platform::SceneObject*>& rootSceneObjects) = 0;
  // A new root object "Game Object" in this scene.
  virtual platform::SceneObject* CreateSceneObject() = 0;
  virtual platform::SceneObject* CreateSceneObject(const std::string& name) = 0;
  // With `destroySceneObjects`, the roots are switched off and destroyed at once first.
  virtual void Unload(bool destroySceneObjects) = 0;
  // The scene survives the next acquisition cycle.
  virtual void Persist() = 0;
  virtual void SetActive(bool active) = 0;
  // The scene's debug text.
  virtual std::string ToString() const = 0;

 protected:
  IScene() = default;
  IScene(const IScene&) = default;
  IScene& operator=(const IScene&) = default;
};

class ISceneLoadHandle : public IHandle {
 protected:
  ISceneLoadHandle() = default;
};

}  // namespace tv::framework
