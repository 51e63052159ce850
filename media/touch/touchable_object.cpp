/*
 * Keeps the colliders that count as one touch target in two stores, the authored array and a
 * working list that the lookups read. The first read copies the array into the list and drops the
 * array. Replacing the colliders or rescanning the children fills both stores with the same
 * content.
 */
#include "media/touch/touchable_object.hpp"

#include <algorithm>

#include "media/touch/touch_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/physics/physics.hpp"

namespace tv::media {

TV_TYPE(TouchableObject, framework::FrameworkBehaviour, "Tarvolin.Media")
  TV_PROTECTED_FIELD(linkedBehaviour)
  TV_PROTECTED_FIELD(touchLayerMask)
  TV_PROTECTED_FIELD(requiresDoubleTap)
  TV_PROTECTED_FIELD(doesNotRequireSingleTapAndLift)
  TV_PROTECTED_FIELD(castEventToParentClass)
TV_TYPE_END

const std::vector<platform::Ref<platform::Collider>>& TouchableObject::Colliders() {
  if (!colliderList_) {
    colliderList_.emplace(colliders ? *colliders : std::vector<platform::Ref<platform::Collider>>{});
    // From now on the working list is the only source.
    colliders.reset();
  }
  return *colliderList_;
}

bool TouchableObject::IsLinkedToCollider(const platform::Collider* collider) {
  if (collider == nullptr) return false;
  for (const auto& linked : Colliders())
    if (linked.get() == collider) return true;
  return false;
}

void TouchableObject::AddColliderLink(platform::Collider* collider) {
  if (IsLinkedToCollider(collider)) return;
  // IsLinkedToCollider returns before building the list when given null, so the list is built here
  // before it is dereferenced.
  Colliders();
  colliderList_->push_back(platform::Ref<platform::Collider>(collider));
}

// Leaves an empty list in place rather than no list, because Colliders() would rebuild a missing
// one from the authored array.
void TouchableObject::RemoveAllColliderLinks() { colliderList_.emplace(); }

void TouchableObject::EnableColliders(bool enable) {
  for (const auto& collider : Colliders())
    if (platform::Collider* live = collider.get()) live->set_enabled(enable);
}

void TouchableObject::SetColliders(std::vector<platform::Ref<platform::Collider>> array) {
  colliders = std::move(array);
  colliderList_.emplace(*colliders);
}

// Replaces the working list outright, so links added or removed at run time are lost.
void TouchableObject::SyncInspectorColliders() {
  colliderList_.emplace(colliders ? *colliders : std::vector<platform::Ref<platform::Collider>>{});
}

void TouchableObject::CacheAllChildColliders() {
  std::vector<platform::Collider*> found;
  platform::Physics::CollidersBelow(sceneObject(), found);
  std::vector<platform::Ref<platform::Collider>> kept;
  // A nested touchable object keeps its own colliders, since the upward search from them stops
  // there first.
  for (platform::Collider* collider : found)
    if (collider->sceneObject().GetComponentInParent<TouchableObject>(true) == this) kept.emplace_back(collider);
  colliderList_.emplace(kept);
  colliders = kept;
}

}  // namespace tv::media
