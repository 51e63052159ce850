/*
 * Computes one frame's step of a shown progress towards its target. Both Evaluate overloads end in
 * the static Smooth, which keeps no state: the caller passes in the value last shown and stores
 * the result for the next frame.
 */
#include "ui/populators/progress_smoothing.hpp"

#include <cmath>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"

namespace tv::ui::populators {

TV_TYPE(ProgressSmoothing, void, "Tarvolin.UI", TV_STRUCT)
  TV_FIELD(inverted)
  TV_FIELD(smoothing)
  TV_FIELD(smoothingDirection)
TV_TYPE_END

float ProgressSmoothing::Evaluate(float current, float target) const {
  return Evaluate(current, target, platform::Time::DeltaTime());
}

float ProgressSmoothing::Evaluate(float current, float target, float deltaTime) const {
  if (inverted) target = 1 - target;
  return Smooth(current, target, smoothing, smoothingDirection, deltaTime);
}

float ProgressSmoothing::Smooth(float current, float target, float smoothing, SmoothingDirection direction,
                                float deltaTime) {
  const bool rising = target - current >= 0;
  const bool smooth = (smoothing > 0 && direction == SmoothingDirection::Both) ||
                      (rising && direction == SmoothingDirection::Positive) ||
                      (!rising && direction == SmoothingDirection::Negative);
  if (!smooth) return target;
  // A negative or NaN smoothing has no fraction left per second: a bar stuck on NaN would be worse than a jump.
  const float left = std::pow(smoothing, deltaTime);
  if (std::isnan(left)) return target;
  // With smoothing 0.1 and a frame of 0.5 s, left is about 0.316, so a move from 0 to 1 reaches
  // 0.684; a second such frame leaves 0.1, the same as one frame of 1 s.
  return platform::Mathf::Lerp(current, target, 1 - left);
}

}  // namespace tv::ui::populators
