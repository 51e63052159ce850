/*
 * Places scene objects in a tree and converts between local and world poses. Only the local pose
 * is stored; world values are worked out on each call by climbing parent_, so nothing has to be
 * updated when an ancestor moves. Each list of children or roots owns its objects through
 * unique_ptr, so every move takes the pointer out before erasing its slot.
 */
#include "platform/engine/transform.hpp"

#include <algorithm>

#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {
// The list that holds an object: its parent's children or its scene's roots.
std::vector<std::unique_ptr<SceneObject>>* Transform::Siblings(Scene* scene, SceneObject* parent) {
  // The parent wins over the scene. With neither there is no list, and callers that can meet this
  // case must test for null.
  if (parent) return &parent->children_;
  return scene ? &scene->roots_ : nullptr;
}

Transform* Transform::parent() const {
  SceneObject* p = sceneObject().parent_;
  return p ? &p->transform() : nullptr;
}

Transform& Transform::root() const {
  SceneObject* o = &sceneObject();
  while (o->parent_) o = o->parent_;
  return o->transform();
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const SceneObject* o = &sceneObject(); o; o = o->parent_) {
    if (&o->transform() == &other) return true;
  }
  return false;
}

std::size_t Transform::childCount() const { return sceneObject().children_.size(); }

Transform* Transform::GetChild(std::size_t index) const {
  const auto& children = sceneObject().children_;
  if (index >= children.size()) {
    throw ArgumentOutOfRangeException("Transform child out of bounds", "index");
  }
  return &children[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
  const SceneObject* at = &sceneObject();
  // Takes one name per round: "A/B" looks for child "A" first and then for "B" below it. An empty
  // path gives this transform itself. Among children of the same name the first is followed,
  // without going back to try the others.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const auto& child : at->children_) {
      if (child->name() == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return &at->transform();
}

std::size_t Transform::GetSiblingIndex() const {
  SceneObject& o = sceneObject();
  auto* list = Siblings(o.scene_, o.parent_);
  if (!list) return 0;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &o; });
  return std::size_t(it - list->begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  SceneObject& o = sceneObject();
  auto* list = Siblings(o.scene_, o.parent_);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &o; });
  if (it == list->end()) return;
  const std::size_t from = std::size_t(it - list->begin());
  // The object must leave its slot before the erase, which would otherwise destroy it.
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list->erase(it);
  // The limit applies to the list without the object, so index is the final position. In [A, B,
  // C], moving A to 5 leaves [B, C], limits the index to 2 and gives [B, C, A].
  index = std::min(index, list->size());
  const bool moved = index != from;
  list->insert(list->begin() + std::ptrdiff_t(index), std::move(owned));
  if (moved) Lifecycle::SendChildrenChanged(o.parent_);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// The largest size_t is cut down to the list's end by SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(std::size_t(-1)); }

void Transform::CopyPoseFrom(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
  localPosition_ = position;
  localRotation_ = rotation;
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 value) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(value) : value;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion value) {
  const Transform* p = parent();
  // World rotation is parent * local, so the inverse of the parent goes on the left. With a parent
  // turned 90 degrees about y, a world turn of 120 degrees stores 30.
  localRotation_ = p ? Quaternion::Inverse(p->rotation()) * value : value;
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  set_position(position);
  set_rotation(rotation);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  const Transform* p = parent();
  // The parent's matrix stands on the left, so a point passes through the local pose first and
  // then through each ancestor.
  return p ? p->localToWorldMatrix() * local : local;
}

Vector3 Transform::lossyScale() const {
  // Undo the world rotation; the diagonal left is the scale.
  const Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  return {m.m00, m.m11, m.m22};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  MainThread::Assert("Transform::SetParent");
  SceneObject& o = sceneObject();
  if (o.IsDestroyed()) detail::ThrowDestroyed(*o.Control());
  SceneObject* target = newParent ? &newParent->sceneObject() : nullptr;
  if (target == o.parent_) return;
  if (target && target->IsDestroyed()) detail::ThrowDestroyed(*target->Control());
  // IsChildOf also counts the transform itself, so this one test refuses both self-parenting and a
  // cycle, on which the loops over parent_ would never end.
  if (newParent && newParent->IsChildOf(*this)) {
    throw InvalidOperationException("A transform cannot become a child of itself or of its own children.");
  }
  if (!o.parent_ && o.detached_) {
    throw InvalidOperationException("The root of a template cannot be given a parent.");
  }
  if (!target && o.detached_) {
    throw InvalidOperationException("An object of a template cannot become a root.");
  }
  SceneObject* formerParent = o.parent_;
  // The world pose has to be read while parent_ still names the old parent, as these getters climb
  // through it.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  auto* from = Siblings(o.scene_, o.parent_);
  auto it = std::find_if(from->begin(), from->end(), [&](const auto& p) { return p.get() == &o; });
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from->erase(it);

  Scene* scene = target ? target->scene_ : o.scene_;
  const bool detached = target ? target->detached_ : false;
  o.parent_ = target;
  Siblings(scene, target)->push_back(std::move(owned));
  // Descendants carry their own scene and detached values, so the whole subtree has to change with
  // the object.
  o.ForEachInSubtree([&](SceneObject& x) {
    x.scene_ = scene;
    x.detached_ = detached;
  });

  if (worldPositionStays) {
    // parent_ already names the new parent here, so the setters convert the saved pose into the
    // new parent's space.
    SetPositionAndRotation(worldPosition, worldRotation);
    const Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one;
    // A world scale of 2 under a parent scaled by 4 gives 0.5. On an axis where the parent's scale
    // is 0 the world value is stored as it is, which avoids dividing by zero.
    auto divide = [](float a, float b) { return b == 0.f ? a : a / b; };
    localScale_ = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                   divide(worldScale.z, parentScale.z)};
  }

  // Lists, links and pose are all final before the first notification goes out.
  Lifecycle::Refresh(o);
  Lifecycle::SendParentChanged(o);
  Lifecycle::SendChildrenChanged(formerParent);
  Lifecycle::SendChildrenChanged(target);
}

}  // namespace tv::platform

TV_TYPE(tv::platform::Transform, tv::platform::Component, "Engine")
TV_TYPE_END
