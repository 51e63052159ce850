// Stateless spline formulas, and the builder that samples something moving into
// a Hermite spline.
#pragma once

#include <functional>

#include "framework/motion/hermite_spline3.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class SplineHelper {
  TV_REFLECTABLE(SplineHelper);

 public:
  SplineHelper() = delete;

  class Hermite {
   public:
    Hermite() = delete;
    // The cubic Hermite point; t is not clamped, so outside [0, 1] the cubic extrapolates.
    static platform::Vector3 CalculateValue(platform::Vector3 p0, platform::Vector3 m0, platform::Vector3 p1,
                                            platform::Vector3 m1, float t);
    // m0 + (m1 - m0) t with t clamped to [0, 1]; the points are not used.
    static platform::Vector3 CalculateGradient(platform::Vector3 p0, platform::Vector3 m0, platform::Vector3 p1,
                                               platform::Vector3 m1, float t);
  };

  // What a sampler reports for one moment: where the thing is and where it faces.
  struct Sample {
    platform::Vector3 value;
    platform::Vector3 gradient;
  };
  // Asked with the state's normalised time (1 for the closing sample) and the time in
  // seconds to sample at.
  using Sampler = std::function<Sample(float stateNormalisedTime, float sampleTime)>;

  // numSamples evenly spaced samples over `length` seconds plus a closing one, as
  // numSamples + 1 nodes. The node times and sample times are summed step by step
  // (1 / numSamples and length / numSamples), not multiplied, so the last node's time
  // carries the summing's rounding. Fewer than one sample is an
  // ArgumentOutOfRangeException: a one-node spline could not be evaluated.
  static HermiteSpline3 SampleHermiteSpline(int numSamples, float length, const Sampler& sampler);
};

}  // namespace tv::framework
