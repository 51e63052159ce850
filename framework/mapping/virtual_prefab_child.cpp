/*
 * Replaces whatever hangs under this object with a fresh copy of the template. OnCreate starts the
 * work unless a copy is already held, and InstantiateVirtualChild clears the children, makes the
 * copy and passes it to SetObjectAsChild, which places it and records the reference the other
 * methods test.
 */
#include "framework/mapping/virtual_prefab_child.hpp"

#include <string>
#include <vector>

#include "framework/root/hierarchy_helper.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/transform.hpp"

namespace tv::framework {

TV_TYPE(VirtualPrefabChild, FrameworkBehaviour, "Tarvolin")
  TV_PRIVATE_FIELD(childPrefab)
TV_TYPE_END

namespace {

// Without a current engine this answers true, so the play-time branch is taken.
bool IsPlaying() {
  platform::Engine* engine = platform::Engine::TryCurrent();
  return !engine || engine->Device().Application().IsPlaying();
}

}  // namespace

VirtualPrefabChild::VirtualPrefabChild() = default;
VirtualPrefabChild::~VirtualPrefabChild() = default;

void VirtualPrefabChild::OnCreate() {
  FrameworkBehaviour::OnCreate();
  if (!HasInstantiatedObject()) InstantiateVirtualChild();
}

void VirtualPrefabChild::InstantiateVirtualChild() {
  platform::Transform& own = transform();
  const bool playing = IsPlaying();
  // The children are collected first, because destroying them while indexing the live list could
  // shift positions and skip some.
  std::vector<platform::SceneObject*> children;
  children.reserve(own.childCount());
  for (std::size_t i = 0; i < own.childCount(); ++i) children.push_back(&own.GetChild(i)->sceneObject());
  for (platform::SceneObject* child : children) {
    if (playing)
      HierarchyHelper::Destroy(child);
    else
      platform::DestroyNow(child);
  }

  // The old children are gone by now, so an empty template leaves just the name
  // "Virtual_NoChildAssigned".
  if (!childPrefab) {
    sceneObject().set_name(std::string(virtualPrefix) + "NoChildAssigned");
    return;
  }
  platform::SceneObject* copy =
      platform::Instantiate(*childPrefab, platform::Vector3::zero, platform::Quaternion::identity);
  copy->set_name(childPrefab->name());
  // The copy belongs to the template, not to the scene holding this component.
  copy->hideFlags = platform::HideFlags::DontSave;
  // Must run before the warning is put in front of the copy's name, or this object's name would
  // carry it too.
  sceneObject().set_name(std::string(virtualPrefix) + copy->name());
  if (!playing) copy->set_name("(WON'T BE SAVED) " + copy->name());
  SetObjectAsChild(*copy);
  copy->AddComponent<SceneNestedObject>();
}

void VirtualPrefabChild::SetObjectAsChild(platform::SceneObject& object) {
  platform::Transform& child = object.transform();
  child.SetParent(&transform(), false);
  child.set_localPosition(platform::Vector3::zero);
  child.set_localRotation(platform::Quaternion::identity);
  // Multiplies the scales axis by axis: own 3, parent 0.5 and child 2 give a local scale of 3.
  platform::Vector3 scale = platform::Vector3::one;
  for (platform::Transform* at = &transform(); at; at = at->parent()) scale.Scale(at->localScale());
  scale.Scale(child.localScale());
  child.set_localScale(scale);
  instantiatedObject_ = platform::Ref<platform::SceneObject>(&object);
}

// Clearing the reference makes HasInstantiatedObject false; without a copy nothing happens.
void VirtualPrefabChild::DestroyInstantiatedObject() {
  if (platform::SceneObject* copy = InstantiatedObject()) {
    platform::DestroyNow(copy);
    instantiatedObject_ = {};
  }
}

}  // namespace tv::framework
