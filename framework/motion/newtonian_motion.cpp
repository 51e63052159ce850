/*
 * Solves constant-acceleration motion for time or starting velocity by formula, and finds the end
 * position by stepping. The functions keep no state; DebugRender draws a straight line to the
 * stepped end point, not the curved path.
 */
#include "framework/motion/newtonian_motion.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/render/debug_lines.hpp"

namespace tv::framework {

using platform::Vector3;

TV_TYPE(NewtonianMotion, void, "Tarvolin")
TV_TYPE_END

float NewtonianMotion::CalculateTime(float initialVelocity, float distance, float acceleration) {
  if (acceleration == 0.0f) return distance / initialVelocity;
  throw NotImplementedException();
}

float NewtonianMotion::CalculateInitialVelocity(float distance, float acceleration, float time) {
  // Rearranged from distance = v * time + acceleration * time² / 2: distance 5, acceleration -10
  // and time 1 give 10.
  return distance / time + (acceleration * -0.5f) * time;
}

Vector3 NewtonianMotion::CalculateInitialVelocity(Vector3 distance, Vector3 acceleration, float time) {
  return distance / time - (0.5f * acceleration) * time;
}

Vector3 NewtonianMotion::CalculateFinalPosition(Vector3 initialPosition, Vector3 initialVelocity, Vector3 acceleration,
                                                float time) {
  constexpr float kStep = 0.1f;
  Vector3 position = initialPosition;
  Vector3 velocity = initialVelocity;
  float remaining = time;
  // A time of 0.1 or less skips the loop and is covered by the final line.
  while (remaining > kStep) {
    // Position moves before velocity changes, so a step uses its starting velocity; swapping the
    // lines changes where projectiles land.
    position += velocity * kStep;
    velocity += acceleration * kStep;
    remaining -= kStep;
  }
  return position + velocity * remaining;
}

void NewtonianMotion::DebugRender(Vector3 initialPosition, Vector3 initialVelocity, Vector3 acceleration, float time) {
  platform::Debug::DrawLine(initialPosition, CalculateFinalPosition(initialPosition, initialVelocity, acceleration, time));
}

}  // namespace tv::framework
