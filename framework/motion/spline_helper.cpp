/*
 * Evaluates cubic Hermite curves and builds a spline by calling a sampler at evenly spaced moments
 * in rising order. Four samples over 2 seconds ask for 0, 0.5, 1 and 1.5, then a closing 2.
 */
#include "framework/motion/spline_helper.hpp"

#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

using platform::Vector3;

TV_TYPE(SplineHelper, void, "Tarvolin")
TV_TYPE_END

Vector3 SplineHelper::Hermite::CalculateValue(Vector3 p0, Vector3 m0, Vector3 p1, Vector3 m1, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * p0 + (t3 - 2.0f * t2 + t) * m0 + (3.0f * t2 - 2.0f * t3) * p1 +
         (t3 - t2) * m1;
}

Vector3 SplineHelper::Hermite::CalculateGradient(Vector3 /*p0*/, Vector3 m0, Vector3 /*p1*/, Vector3 m1, float t) {
  return m0 + (m1 - m0) * platform::Mathf::Clamp01(t);
}

HermiteSpline3 SplineHelper::SampleHermiteSpline(int numSamples, float length, const Sampler& sampler) {
  // Checked before the divisions below, which would otherwise divide by zero.
  if (numSamples < 1) {
    throw ArgumentOutOfRangeException("numSamples must be 1 or more: a spline needs two nodes.", "numSamples");
  }
  std::vector<HermiteSpline3::Node> nodes;
  // The extra place is for the closing node added after the loop.
  nodes.reserve(std::size_t(numSamples) + 1);
  const float timeStep = 1.0f / float(numSamples);
  const float sampleStep = length / float(numSamples);
  float n = 0;
  float s = 0;
  for (int i = 0; i < numSamples; ++i) {
    const Sample sample = sampler(n, s);
    nodes.emplace_back(sample.value, sample.gradient, n);
    n += timeStep;
    s += sampleStep;
  }
  // The sampler is given exactly 1, while the node keeps the summed n, which rounding may leave
  // slightly off 1.
  const Sample last = sampler(1.0f, s);
  nodes.emplace_back(last.value, last.gradient, n);
  return HermiteSpline3(nodes);
}

}  // namespace tv::framework
