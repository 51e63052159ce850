// Creation and lookup of the framework's scene objects and singletons.
#pragma once

#include <string>
#include <type_traits>

#include "framework/tarvolin_root.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

class HierarchyHelper {
 public:
  HierarchyHelper() = delete;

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
