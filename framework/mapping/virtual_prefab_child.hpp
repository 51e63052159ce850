// Stands in for a nested copy of an object template: when created it removes its children and
// instantiates the template as its only child, so the copy is never stored with its scene.
#pragma once

#include <string_view>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

class VirtualPrefabChild : public FrameworkBehaviour {
  TV_REFLECTABLE(VirtualPrefabChild);

 public:
  static constexpr std::string_view virtualPrefix = "Virtual_";

  VirtualPrefabChild();
  ~VirtualPrefabChild() override;

  void OnCreate() override;

  const platform::AssetRef<platform::SceneObject>& ChildPrefab() const { return childPrefab; }
  // No other effect: the copy is made at creation or by InstantiateVirtualChild.
  void SetChildPrefab(platform::AssetRef<platform::SceneObject> prefab) { childPrefab = std::move(prefab); }

  bool HasReferenceToInstantiate() const { return static_cast<bool>(childPrefab); }
  bool HasInstantiatedObject() const { return InstantiatedObject() != nullptr; }
  platform::SceneObject* InstantiatedObject() const { return instantiatedObject_.get(); }

  void InstantiateVirtualChild();
  // Parents the object here at the origin, scaled by this transform and all its ancestors.
  void SetObjectAsChild(platform::SceneObject& object);
  void DestroyInstantiatedObject();

 private:
  platform::AssetRef<platform::SceneObject> childPrefab;
  platform::Ref<platform::SceneObject> instantiatedObject_;
};

}  // namespace tv::framework
