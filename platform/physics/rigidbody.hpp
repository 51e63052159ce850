// A rigid body as a small state model: kinematic bodies follow their transform
// alone; a dynamic one carries a velocity that forces change and that moves its
// transform on every fixed step, with gravity when it uses it. There are no
// contacts: a falling body falls through everything.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Rigidbody : public Behaviour {
  TV_REFLECTABLE(Rigidbody);

 public:
  static constexpr Vector3 kGravity{0.f, -9.81f, 0.f};

  Rigidbody() = default;

  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1.f;
  Vector3 velocity;

  // A push from an explosion at `explosionPosition`: the force falls off linearly
  // to nothing at `explosionRadius` from the body and points away from the
  // centre; it acts for one fixed step. A body outside the radius, or a
  // kinematic one, is not moved (the explosion is still recorded).
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius);
  // A force acting for one fixed step.
  void AddForce(Vector3 force);

  // The last explosion asked of this body.
  struct Explosion {
    float force = 0.f;
    Vector3 position;
    float radius = 0.f;
  };
  const Explosion& lastExplosion() const { return lastExplosion_; }
  int explosionCount() const { return explosionCount_; }

 protected:
  void FixedTick() override;

 private:
  Explosion lastExplosion_;
  int explosionCount_ = 0;
};

}  // namespace tv::platform
