// Creation, lookup and destruction of scene objects and of the framework's
// singletons. Every object made here gets the name it is given; a parent is
// set keeping the object's world pose.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "framework/root/tarvolin_root.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::framework {

class HierarchyHelper {
  TV_REFLECTABLE(HierarchyHelper);

 public:
  using Vector3 = platform::Vector3;
  using Quaternion = platform::Quaternion;

  // The root object of the active scene under which new scene objects go.
  static constexpr std::string_view sceneObjectsName = "Game Objects";

  HierarchyHelper() = delete;

  // A new object under the active scene's "Game Objects" (made when missing).
  static platform::SceneObject& CreateSceneObject(const std::string& name);
  // A new root object, then the parent (none leaves it a root).
  static platform::SceneObject& CreateSceneObject(const std::string& name, platform::Transform* parent);
  // A new root object with that world position and rotation.
  static platform::SceneObject& CreateSceneObject(const std::string& name, Vector3 position, Quaternion rotation);
  static platform::SceneObject& CreateSceneObject(const std::string& name, Vector3 position, Quaternion rotation,
                                                  platform::Transform* parent);

  // The same four, with a new T on the object. The name-only form parents the
  // object under "Game Objects" before adding T; the others add T first (its
  // creation hook runs at once) and then apply the pose and the parent.
  template <class T>
  static T& CreateSceneObjectWithComponent(const std::string& name) {
    return *CreateSceneObject(name).AddComponent<T>();
  }
  template <class T>
  static T& CreateSceneObjectWithComponent(const std::string& name, platform::Transform* parent) {
    T& component = *platform::SceneObject::Create(name)->AddComponent<T>();
    Place(component.sceneObject(), parent);
    return component;
  }
  template <class T>
  static T& CreateSceneObjectWithComponent(const std::string& name, Vector3 position, Quaternion rotation) {
    return CreateSceneObjectWithComponent<T>(name, position, rotation, nullptr);
  }
  template <class T>
  static T& CreateSceneObjectWithComponent(const std::string& name, Vector3 position, Quaternion rotation,
                                           platform::Transform* parent) {
    T& component = *platform::SceneObject::Create(name)->AddComponent<T>();
    Place(component.sceneObject(), position, rotation, parent);
    return component;
  }

  // The engine's destroy (at the end of the frame); none or an object already
  // destroyed is skipped. Scene objects, components and materials alike.
  static void Destroy(platform::Object* object) { platform::Destroy(object); }
  template <class T>
  static void Destroy(const platform::Ref<T>& object) {
    platform::Destroy(object);
  }

  // The live root, or a new object "Tarvolin" kept across scene loads with a
  // new TarvolinRoot (whose creation hook runs at once).
  static TarvolinRoot& tarvolinRoot();

  // The first T on the root object or below it (depth-first), or a new child
  // of the root named after T's type carrying a new T.
  template <class T>
  static T& GetChildOfTarvolinRoot();

  // The simple name of T: the registered one when T is registered.
  template <class T>
  static std::string TypeNameOf() {
    if (const platform::TypeInfo* type = platform::FindTypeOf<T>()) return type->name;
    return platform::detail::SimpleTypeName(typeid(T));
  }

 private:
  static void Place(platform::SceneObject& object, platform::Transform* parent);
  static void Place(platform::SceneObject& object, Vector3 position, Quaternion rotation, platform::Transform* parent);
  // The first root object of the scene with exactly that name.
  static bool TryGetRootSceneObject(const platform::Scene& scene, std::string_view name,
                                    platform::SceneObject*& result);
  // That object, or a new root object of that name.
  static platform::SceneObject& AcquireRootSceneObject(platform::Scene& scene, std::string_view name);
  static platform::Transform& AcquireRootTransformInCurrentScene(std::string_view name);
};

template <class T>
T& HierarchyHelper::GetChildOfTarvolinRoot() {
  static_assert(std::is_base_of_v<platform::Component, T>, "GetChildOfTarvolinRoot finds components");
  TarvolinRoot& root = tarvolinRoot();
  if (T* found = root.sceneObject().GetComponentInChildren<T>()) return *found;
  platform::SceneObject* child = platform::SceneObject::Create(TypeNameOf<T>(), root.transform());
  return *child->AddComponent<T>();
}

}  // namespace tv::framework
