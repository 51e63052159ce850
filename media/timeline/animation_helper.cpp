#include "media/timeline/animation_helper.hpp"

#include <string>

#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::media {

std::vector<AnimationHelper::SplineSample> AnimationHelper::SampleAnimationPath(platform::ClipPlayer& animation,
                                                                                 std::string_view clipName,
                                                                                 int numSamples) {
  // Fewer than one step would leave a single node, which is no path.
  if (numSamples < 1) {
    throw tv::ArgumentOutOfRangeException("numSamples must be at least 1, was " + std::to_string(numSamples) + ".",
                                          "numSamples");
  }
  platform::AnimationState* state = animation.GetState(clipName);
  platform::AnimationClip* clip = animation.GetClip(clipName);
  if (!state || !clip) {
    throw tv::ArgumentException("The animation has no clip named '" + std::string(clipName) + "'.", "clipName");
  }
  platform::SceneObject& object = animation.sceneObject();
  const platform::Transform& transform = object.transform();
  const float length = clip->length;

  animation.set_clip(state->clip());
  state->set_speed(0);
  animation.Play(clipName);

  std::vector<SplineSample> samples;
  samples.reserve(std::size_t(numSamples) + 1);
  float n = 0;
  float s = 0;
  const float stepN = 1.f / float(numSamples);
  const float stepS = length / float(numSamples);
  for (int i = 0; i < numSamples; ++i) {
    state->set_normalizedTime(n);
    clip->SampleAnimation(object, s);
    samples.push_back({transform.position(), transform.forward(), n});
    n += stepN;
    s += stepS;
  }
  state->set_normalizedTime(1);
  clip->SampleAnimation(object, s);
  samples.push_back({transform.position(), transform.forward(), n});
  return samples;
}

void AnimationHelper::SampleAnimationNormalizedTime(platform::ClipPlayer& animation,
                                                    platform::AnimationState& animationState,
                                                    float normalizedSampleTime, bool stopAnimationAfterSample) {
  animation.Play(animationState.name());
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
