// Sampling legacy animations by hand: a pose at a chosen time, and the path a
// clip moves its object along, as nodes for a spline (value = world position,
// gradient = forward direction, normalised time).
#pragma once

#include <string_view>
#include <vector>

#include "framework/motion/hermite_spline3.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::media {

class AnimationHelper {
 public:
  struct SplineSample {
    platform::Vector3 value;
    platform::Vector3 gradient;
    float normalisedTime = 0;
  };

  AnimationHelper() = delete;

  // numSamples + 1 samples of the named clip on the player's object: at
  // normalised times 0, 1/numSamples, ... (summed, not multiplied), and a last
  // one at the clip's end. numSamples below 1 is an argument error
  // (ArgumentOutOfRangeException "numSamples"); 1 gives the two ends. An
  // unknown clip is an argument error too.
  // The same path as a spline of numSamples + 1 nodes.
  static framework::HermiteSpline3 ConvertAnimationToHermiteSpline(platform::ClipPlayer& animation,
                                                                   std::string_view clipName, int numSamples);
  // The nodes of that spline, in time order.
  static std::vector<SplineSample> SampleAnimationPath(platform::ClipPlayer& animation, std::string_view clipName,
                                                       int numSamples);

  // Plays the state, puts it at the time, samples once, and stops the player when asked.
  static void SampleAnimationNormalizedTime(platform::ClipPlayer& animation, platform::AnimationState& animationState,
                                            float normalizedSampleTime, bool stopAnimationAfterSample);
  static void SampleAnimationTime(platform::ClipPlayer& animation, platform::AnimationState& animationState,
                                  float sampleTime, bool stopAnimationAfterSample);
};

}  // namespace tv::media
