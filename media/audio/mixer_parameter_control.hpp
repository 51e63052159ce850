// Exposed float parameters of one loaded mixer, set at once or moved toward a
// target at a fixed rate per second of scaled frame time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/collections/deferred_dictionary.hpp"
#include "framework/execution/update_type.hpp"
#include "platform/av/audio_mixer.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"

namespace tv::media {

class ParameterTransition {
 public:
  ParameterTransition(float setStartValue, float setTargetValue, float transitionDeltaPerSecond,
                      std::function<void()> setOnComplete);

  // Moves toward the target by at most rate x step, never past it; on arrival
  // raises onComplete and answers Finished.
  framework::UpdateState Update(float timeStep);
  float CurrentValue() const { return currentValue_; }

  float deltaPerSecond;
  float targetValue;
  platform::MulticastDelegate<void()> onComplete;

 private:
  float currentValue_;
};

class MixerParameterControl {
 public:
  explicit MixerParameterControl(platform::AssetRef<platform::AudioMixer> mixer);

  platform::AudioMixer& AudioMixer() const { return *audioMixer_; }
  const platform::AssetRef<platform::AudioMixer>& AudioMixerRef() const { return audioMixer_; }

  // ArgumentException for a parameter the mixer does not expose.
  float GetParameterValue(const std::string& parameter) const;
  // Ends the parameter's transition silently, then writes.
  void SetParameterValue(const std::string& parameter, float value);
  // Replaces the parameter's transition (the replaced one is not completed).
  void TransitionParameterFloat(const std::string& parameter, float floatValue, float transitionDeltaPerSecond,
                                std::function<void()> onComplete);
  // One frame of every transition; a refused write ends the pass with an
  // ArgumentException, and the walk is released on the way out.
  void Update();
  void StopOverridingAll();

  bool IsTransitioning(const std::string& parameter) const { return parameterTransitions_.ContainsKey(parameter); }
  int TransitionCount() const { return parameterTransitions_.Count(); }
  // Whether a walk still holds the transitions (none once Update returned or threw).
  bool IsWalking() const { return parameterTransitions_.referenceCount() > 0; }

 private:
  [[noreturn]] void ThrowNotExposed(const std::string& parameter, bool set) const;

  platform::AssetRef<platform::AudioMixer> audioMixer_;
  framework::DeferredDictionary<std::string, std::shared_ptr<ParameterTransition>> parameterTransitions_;
};

}  // namespace tv::media
