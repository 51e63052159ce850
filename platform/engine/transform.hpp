// Position, rotation and scale of a scene object, and its place in the
// hierarchy. Every scene object has exactly one, as component 0.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/maths/matrix4x4.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Scene;
class SceneObject;

class Transform : public Component {
  TV_REFLECTABLE(Transform);

 public:
  // Local pose, relative to the parent.
  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 value) { localPosition_ = value; }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion value) { localRotation_ = value; }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 value) { localScale_ = value; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
  void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

  // World pose.
  Vector3 position() const;
  void set_position(Vector3 value);
  Quaternion rotation() const;
  void set_rotation(Quaternion value);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 degrees) { set_rotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  // The world scale as far as a scale can describe it (exact without skew).
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  // Points take position, rotation and scale; directions only rotation;
  // vectors rotation and scale.
  Vector3 TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
  Vector3 InverseTransformPoint(Vector3 point) const { return worldToLocalMatrix().MultiplyPoint3x4(point); }
  Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
  Vector3 InverseTransformDirection(Vector3 direction) const { return Quaternion::Inverse(rotation()) * direction; }
  Vector3 TransformVector(Vector3 vector) const { return localToWorldMatrix().MultiplyVector(vector); }
  Vector3 InverseTransformVector(Vector3 vector) const { return worldToLocalMatrix().MultiplyVector(vector); }
  // Moves by a world-space offset.
  void Translate(Vector3 offset) { set_position(position() + offset); }

  Transform* parent() const;
  // Re-parents the object (none makes it a root of its scene). With
  // worldPositionStays the world pose is kept, else the local pose. A parent in
  // another scene moves the object to that scene; activation follows the new
  // parent; OnTransformParentChanged reaches the object's subtree.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root() const;
  bool IsChildOf(const Transform& other) const;  // true for itself too

  std::size_t childCount() const;
  Transform* GetChild(std::size_t index) const;
  // A child by path of names relative to this transform: "A/B".
  Transform* Find(std::string_view path) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling();
  void SetAsLastSibling();

 protected:
  friend class SceneObject;
  friend class Instantiation;
  Transform() = default;
  // A replacing transform takes over the pose of the one it replaces.
  virtual void CopyPoseFrom(const Transform& other);

 private:
  static std::vector<std::unique_ptr<SceneObject>>* Siblings(Scene* scene, SceneObject* parent);

  Vector3 localPosition_ = Vector3::zero;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
};

}  // namespace tv::platform
