/*
 * Poses an object by hand from a named clip, either to read its path as a spline or to leave it at
 * one chosen time. For the path, the clip is played at speed zero and the spline helper calls back
 * for a position and forward direction per step; the sample list is that same spline copied out
 * node by node. The single-pose methods share one order, play, set the time, sample, and differ
 * only in how the time is given. A path conversion leaves the player with the clip assigned and
 * its state's speed at zero.
 */
#include "media/timeline/animation_helper.hpp"

#include <string>

#include "framework/motion/spline_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::media {

framework::HermiteSpline3 AnimationHelper::ConvertAnimationToHermiteSpline(platform::ClipPlayer& animation,
                                                                           std::string_view clipName,
                                                                           int numSamples) {
  // Fewer than one step would leave a single node, which is no path; checked before the player is touched.
  if (numSamples < 1) {
    throw tv::ArgumentOutOfRangeException("numSamples must be at least 1, was " + std::to_string(numSamples) + ".",
                                          "numSamples");
  }
  platform::AnimationState* state = animation.GetState(clipName);
  platform::AnimationClip* clip = animation.GetClip(clipName);
  // Both are needed below: the state takes the speed and normalised time, the clip gives the
  // length and poses the object.
  if (!state || !clip) {
    throw tv::ArgumentException("The animation has no clip named '" + std::string(clipName) + "'.", "clipName");
  }
  platform::SceneObject& object = animation.sceneObject();
  const platform::Transform& transform = object.transform();

  animation.set_clip(state->clip());
  // At speed zero the state does not advance by itself, so its time is what the callback sets.
  state->set_speed(0);
  animation.Play(clipName);
  // The spline helper owns the summed stepping; this only poses the object at each moment.
  return framework::SplineHelper::SampleHermiteSpline(
      numSamples, clip->length, [&](float stateNormalisedTime, float sampleTime) {
        state->set_normalizedTime(stateNormalisedTime);
        clip->SampleAnimation(object, sampleTime);
        return framework::SplineHelper::Sample{transform.position(), transform.forward()};
      });
}

std::vector<AnimationHelper::SplineSample> AnimationHelper::SampleAnimationPath(platform::ClipPlayer& animation,
                                                                                 std::string_view clipName,
                                                                                 int numSamples) {
  const framework::HermiteSpline3 spline = ConvertAnimationToHermiteSpline(animation, clipName, numSamples);
  std::vector<SplineSample> samples;
  samples.reserve(spline.size());
  for (const framework::HermiteSpline3::Node& node : spline)
    samples.push_back({node.Value(), node.Gradient(), node.NormalisedTime()});
  return samples;
}

void AnimationHelper::SampleAnimationNormalizedTime(platform::ClipPlayer& animation,
                                                    platform::AnimationState& animationState,
                                                    float normalizedSampleTime, bool stopAnimationAfterSample) {
  animation.Play(animationState.name());
  // Set after Play and before Sample, so the pose is taken at this time and not where Play left
  // the state.
  animationState.set_normalizedTime(normalizedSampleTime);
  animation.Sample();
  if (stopAnimationAfterSample) animation.Stop();
}

void AnimationHelper::SampleAnimationTime(platform::ClipPlayer& animation, platform::AnimationState& animationState,
                                          float sampleTime, bool stopAnimationAfterSample) {
  animation.Play(animationState.name());
  animationState.set_time(sampleTime);
  animation.Sample();
  if (stopAnimationAfterSample) animation.Stop();
}

}  // namespace tv::media
