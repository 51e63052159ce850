// Colliders: the shapes physics queries see on scene objects. A shape lives in
// its object's local space and follows the transform; nothing is cached, so
// the world bounds always come from the live pose. A collider is a behaviour so
// that it carries the engine's enabled flag and its enable/disable hooks.
#pragma once

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Collider : public Behaviour {
  TV_REFLECTABLE(Collider);

 public:
  // The world-space axis-aligned box around the shape, whether or not the
  // collider is enabled.
  virtual Bounds bounds() const = 0;

 protected:
  Collider() = default;
};

// A box given by its centre and full size in the object's local space.
class BoxCollider : public Collider {
  TV_REFLECTABLE(BoxCollider);

 public:
  BoxCollider() = default;

  Vector3 center() const { return center_; }
  void set_center(Vector3 value) { center_ = value; }
  Vector3 size() const { return size_; }
  void set_size(Vector3 value) { size_ = value; }

  // The box around the eight transformed corners: rotation and scale of the
  // whole hierarchy are taken into account.
  Bounds bounds() const override;

 private:
  Vector3 center_ = Vector3::zero;
  Vector3 size_ = Vector3::one;
};

}  // namespace tv::platform
