// Cloning: Instantiate deep-copies a hierarchy (or a data object). The clone
// is built inactive, its authored fields are copied by the installed field
// copier with references inside the copied tree re-pointed at the clone, and
// then, if it is active in hierarchy, it wakes like any activated object
// before Instantiate returns. The root is named "<name>(Clone)" and keeps the
// original's own active flag.
#pragma once

#include <functional>
#include <type_traits>
#include <unordered_map>

#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

// Original object, component or sub-object -> its clone.
class CloneMap {
 public:
  void Add(const Object& original, Object& clone) { map_[&original] = &clone; }
  // The clone of an object inside the copied tree; none for outside objects
  // (references to those stay as they are).
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  std::size_t size() const { return map_.size(); }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// Copies the authored fields of one original onto its clone (run-time fields
// keep their constructor values). Installed by the library that knows the
// fields (the reflection codecs); without one, clones keep constructor values.
using FieldCopier = std::function<void(const Object& original, Object& clone, const CloneMap& map)>;
void SetFieldCopier(FieldCopier copier);

// Under `parent` (none: a root of the active scene). worldPositionStays keeps
// the original's world pose, else its local pose is taken relative to the parent.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// A root of the given scene (the loader's form for template instances).
SceneObject* InstantiateIn(const SceneObject& original, Scene& scene);

// Clones the component's object and returns the matching component of the clone.
Component* InstantiateComponent(const Component& original, Transform* parent, bool worldPositionStays);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false) {
  return static_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

// A new data object of the same type with the fields copied; OnEnable runs.
AssetRef<DataObject> InstantiateData(const DataObject& original);
template <class T>
  requires std::is_base_of_v<DataObject, T>
AssetRef<T> Instantiate(const T& original) {
  return AssetRefCast<T>(InstantiateData(original));
}

}  // namespace tv::platform
