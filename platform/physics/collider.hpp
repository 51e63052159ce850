// Colliders: the shapes physics queries see on scene objects. A shape lives in
// its object's local space and follows the transform; nothing is cached, so
// the world bounds always come from the live pose. A collider is a behaviour so
// that it carries the engine's enabled flag and its enable/disable hooks.
#pragma once

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Ray;

class Collider : public Behaviour {
  TV_REFLECTABLE(Collider);

 public:
  // The world-space axis-aligned box around the shape, whether or not the
  // collider is enabled.
  virtual Bounds bounds() const = 0;

  // Trigger colliders are still hit by rays unless a query leaves them out.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value) { isTrigger_ = value; }

  // Where a world ray first enters the shape: distance along the ray and the
  // outward world normal there. False when it misses or starts inside.
  virtual bool IntersectRay(const Ray& ray, float& distance, Vector3& normal) const = 0;

 protected:
  Collider() = default;
  // Enabled colliders on active objects are the ones queries see.
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isTrigger_ = false;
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
  bool IntersectRay(const Ray& ray, float& distance, Vector3& normal) const override;

 private:
  Vector3 center_ = Vector3::zero;
  Vector3 size_ = Vector3::one;
};

// A sphere given by its centre and radius in the object's local space; the
// radius grows with the largest scale axis.
class SphereCollider : public Collider {
  TV_REFLECTABLE(SphereCollider);

 public:
  SphereCollider() = default;

  Vector3 center() const { return center_; }
  void set_center(Vector3 value) { center_ = value; }
  float radius() const { return radius_; }
  void set_radius(float value) { radius_ = value; }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float& distance, Vector3& normal) const override;

 private:
  Vector3 center_ = Vector3::zero;
  float radius_ = 0.5f;
};

// A sphere swept along one local axis (0 x, 1 y, 2 z): its full height runs
// from cap to cap, never below the diameter.
class CapsuleCollider : public Collider {
  TV_REFLECTABLE(CapsuleCollider);

 public:
  CapsuleCollider() = default;

  Vector3 center() const { return center_; }
  void set_center(Vector3 value) { center_ = value; }
  float radius() const { return radius_; }
  void set_radius(float value) { radius_ = value; }
  float height() const { return height_; }
  void set_height(float value) { height_ = value; }
  int direction() const { return direction_; }
  void set_direction(int value) { direction_ = value; }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float& distance, Vector3& normal) const override;

 private:
  // The world ends of the core segment and the world radius.
  void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;

  Vector3 center_ = Vector3::zero;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace tv::platform
