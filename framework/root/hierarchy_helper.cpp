/*
 * Creates scene objects and finds or makes the named roots they hang from. The CreateSceneObject
 * overloads create first and then go through Place, which applies the pose before the parent.
 * Named roots are searched for in the active scene, while the framework root comes from
 * TarvolinRoot::Instance() and is made on first use.
 */
#include "framework/root/hierarchy_helper.hpp"

#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {

// Adding the component runs TarvolinRoot::OnCreate, which records the instance, so the next call
// returns at the first line instead of making a second root.
TarvolinRoot& HierarchyHelper::tarvolinRoot() {
  if (TarvolinRoot* root = TarvolinRoot::Instance()) return *root;
  platform::SceneObject* object = platform::SceneObject::Create("Tarvolin");
  TarvolinRoot* root = object->AddComponent<TarvolinRoot>();
  object->KeepAcrossLoads();
  return *root;
}

// Unlike passing a null parent, which leaves the object a root, this form places it under "Game
// Objects".
platform::SceneObject& HierarchyHelper::CreateSceneObject(const std::string& name) {
  platform::SceneObject& object = *platform::SceneObject::Create(name);
  Place(object, &AcquireRootTransformInCurrentScene(sceneObjectsName));
  return object;
}

platform::SceneObject& HierarchyHelper::CreateSceneObject(const std::string& name, platform::Transform* parent) {
  platform::SceneObject& object = *platform::SceneObject::Create(name);
  Place(object, parent);
  return object;
}

platform::SceneObject& HierarchyHelper::CreateSceneObject(const std::string& name, Vector3 position,
                                                          Quaternion rotation) {
  return CreateSceneObject(name, position, rotation, nullptr);
}

platform::SceneObject& HierarchyHelper::CreateSceneObject(const std::string& name, Vector3 position,
                                                          Quaternion rotation, platform::Transform* parent) {
  platform::SceneObject& object = *platform::SceneObject::Create(name);
  Place(object, position, rotation, parent);
  return object;
}

void HierarchyHelper::Place(platform::SceneObject& object, platform::Transform* parent) {
  // With true, an object at world x 5 put under an unrotated, unscaled parent at x 2 stays at 5
  // and gets local x 3.
  if (parent != nullptr) object.transform().SetParent(parent, true);
}

void HierarchyHelper::Place(platform::SceneObject& object, Vector3 position, Quaternion rotation,
                            platform::Transform* parent) {
  // The pose is set while the object is still a root; the parenting that follows preserves it.
  object.transform().SetPositionAndRotation(position, rotation);
  Place(object, parent);
}

bool HierarchyHelper::TryGetRootSceneObject(const platform::Scene& scene, std::string_view name,
                                            platform::SceneObject*& result) {
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    platform::SceneObject* root = scene.GetRoot(i);
    // A destroyed root is passed over even if its name matches, so AcquireRootSceneObject makes a
    // new one rather than returning it.
    if (!root->IsDestroyed() && root->name() == name) {
      result = root;
      return true;
    }
  }
  result = nullptr;
  return false;
}

platform::SceneObject& HierarchyHelper::AcquireRootSceneObject(platform::Scene& scene, std::string_view name) {
  platform::SceneObject* found = nullptr;
  if (TryGetRootSceneObject(scene, name, found)) return *found;
  // Created in the scene that was searched, so a later search of that scene can find it.
  return *platform::SceneObject::CreateIn(scene, std::string(name));
}

platform::Transform& HierarchyHelper::AcquireRootTransformInCurrentScene(std::string_view name) {
  // The active scene is read on each call, so after a scene change the root is found or made in
  // the new scene.
  return AcquireRootSceneObject(platform::Engine::Current().ActiveScene(), name).transform();
}

TV_TYPE(HierarchyHelper, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

}  // namespace tv::framework
