// Motion under constant acceleration: closed formulas and the stepped position
// the game's projectiles use. Single precision throughout.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class NewtonianMotion {
  TV_REFLECTABLE(NewtonianMotion);

 public:
  NewtonianMotion() = delete;

  // distance / initialVelocity when the acceleration is exactly 0; any other
  // acceleration is a NotImplementedException.
  static float CalculateTime(float initialVelocity, float distance, float acceleration);
  static float CalculateInitialVelocity(float distance, float acceleration, float time);
  static platform::Vector3 CalculateInitialVelocity(platform::Vector3 distance, platform::Vector3 acceleration,
                                                    float time);
  // Explicit Euler in steps of 0.1 s, then the remainder at the final velocity; so
  // it lags the closed formula by the step error (falling from rest at -10 for 1 s
  // gives -4.5, not -5).
  static platform::Vector3 CalculateFinalPosition(platform::Vector3 initialPosition, platform::Vector3 initialVelocity,
                                                  platform::Vector3 acceleration, float time);
  // One frame's debug line from the start to the stepped final position.
  static void DebugRender(platform::Vector3 initialPosition, platform::Vector3 initialVelocity,
                          platform::Vector3 acceleration, float time);
};

}  // namespace tv::framework
