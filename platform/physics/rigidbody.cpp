/*
 * Forces and explosions change only the stored velocity; the transform moves later, when FixedTick
 * integrates that velocity. AddExplosionForce reduces to one AddForce call, whose kinematic and
 * mass checks therefore cover both.
 */
#include "platform/physics/rigidbody.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Rigidbody, tv::platform::Behaviour, "Engine", TV_CALLBACKS(FixedTick))
  TV_FIELD(isKinematic)
  TV_FIELD(useGravity)
  TV_FIELD(mass)
TV_TYPE_END

void Rigidbody::AddForce(Vector3 force) {
  // The negated comparison turns away a NaN mass as well as zero and negative ones, before the
  // division below.
  if (isKinematic || !(mass > 0.f)) return;
  // A force acts for one fixed step: the change of velocity is its impulse over the mass.
  const float step = Engine::Current().Times().fixedDeltaTime;
  velocity = velocity + force * (step / mass);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius) {
  lastExplosion_ = {explosionForce, explosionPosition, explosionRadius};
  ++explosionCount_;
  const Vector3 away = transform().position() - explosionPosition;
  const float distance = away.magnitude();
  if (explosionRadius > 0.f && distance >= explosionRadius) return;
  // A radius of zero or less means no limit and full force at any distance. With radius 10 and
  // distance 2 the factor is 1 - 2/10 = 0.8.
  const float falloff = explosionRadius > 0.f ? 1.f - distance / explosionRadius : 1.f;
  // At the centre itself the push goes straight up.
  const Vector3 direction = distance > 1e-6f ? away / distance : Vector3::up;
  AddForce(direction * (explosionForce * falloff));
}

void Rigidbody::FixedTick() {
  if (isKinematic) return;
  const float step = Engine::Current().Times().fixedDeltaTime;
  if (useGravity) velocity = velocity + kGravity * step;
  // Uses the velocity gravity has just changed, so a body at rest already moves on its first step.
  if (velocity.sqrMagnitude() > 0.f) transform().set_position(transform().position() + velocity * step);
}

}  // namespace tv::platform
