/*
 * Records the gap between shown and newly computed data, then adds a shrinking share of it to each
 * later value. The base's Reset sets the time window that Apply measures against, and a true
 * result from Apply tells the base to switch the correction off.
 */
#include "framework/motion/interpolator_error_correction.hpp"

namespace tv::framework {

using platform::Vector3;

void Vector3InterpolatorErrorCorrection::Reset(const MonotonicInterpolationTime& start, const Vector3& interpolatedData,
                                               const Vector3& correctedData) {
  Base::Reset(start, interpolatedData, correctedData);
  // Shown minus new, so adding the whole gap at the start reproduces the value last shown.
  difference_ = interpolatedData - correctedData;
}

bool Vector3InterpolatorErrorCorrection::Apply(const MonotonicInterpolationTime& currentTime,
                                               const Vector3& currentData, Vector3& correctedData) {
  const float s = CalculateNormalisedTimeValue(currentTime);
  if (s >= 1.0f) {
    correctedData = currentData;
    return true;
  }
  // The gap fades linearly: with a difference of (4, 0, 0) and s = 0.25, (3, 0, 0) is still added.
  correctedData = currentData + difference_ * (1.0f - s);
  return false;
}

void Vector3VelocityInterpolatorErrorCorrection::Reset(const MonotonicInterpolationTime& start,
                                                       const PositionVelocity& interpolatedData,
                                                       const PositionVelocity& correctedData) {
  Base::Reset(start, interpolatedData, correctedData);
  if (renderDebugLines) {
    DebugHelper::DrawArrow(interpolatedData.item1, correctedData.item1, initialErrorDebugLineAttributes);
  }
  valueDifference_ = interpolatedData.item1 - correctedData.item1;
  velocityDifference_ = interpolatedData.item2 - correctedData.item2;
}

bool Vector3VelocityInterpolatorErrorCorrection::Apply(const MonotonicInterpolationTime& currentTime,
                                                       const PositionVelocity& currentData,
                                                       PositionVelocity& correctedData) {
  const float s = CalculateNormalisedTimeValue(currentTime);
  // Returns the new data exactly once the window is over, before any arrow is drawn.
  if (s >= 1.0f) {
    correctedData = currentData;
    return true;
  }
  const float remaining = 1.0f - s;
  // Position and velocity fade by the same weight but independently; the velocity does not include
  // the motion that the fading position adds.
  correctedData = PositionVelocity(currentData.item1 + valueDifference_ * remaining,
                                   currentData.item2 + velocityDifference_ * remaining);
  if (renderDebugLines) {
    DebugHelper::DrawArrow(correctedData.item1, currentData.item1, currentErrorDebugLineAttributes);
  }
  return false;
}

}  // namespace tv::framework
