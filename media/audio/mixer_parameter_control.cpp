/*
 * Moves named float parameters of one audio mixer, either at once or gradually at a fixed rate. A
 * gradual change is kept as one transition per parameter, starting from the value the mixer
 * currently holds. Each Update advances the stored transitions by the frame time, writes their
 * values to the mixer and drops those that have finished. A parameter the mixer refuses raises
 * ArgumentException.
 */
#include "media/audio/mixer_parameter_control.hpp"

#include "platform/core/errors.hpp"
#include "platform/engine/time.hpp"

namespace tv::media {

ParameterTransition::ParameterTransition(float setStartValue, float setTargetValue, float transitionDeltaPerSecond,
                                         std::function<void()> setOnComplete)
    : deltaPerSecond(transitionDeltaPerSecond), targetValue(setTargetValue), currentValue_(setStartValue) {
  if (setOnComplete) onComplete += std::move(setOnComplete);
}

framework::UpdateState ParameterTransition::Update(float timeStep) {
  // The rate is a magnitude, as the direction comes from the sign of the remaining distance. From
  // -80 to 0 at 40 per second with 0.5 s steps, the value goes -60, -40, -20, then lands on 0 and
  // finishes.
  const float maxStep = deltaPerSecond * timeStep;
  const float remaining = targetValue - currentValue_;
  if (remaining <= maxStep && remaining >= -maxStep) {
    // Assigning the target itself makes the equality test below exact, with no rounding error or
    // overshoot.
    currentValue_ = targetValue;
  } else {
    currentValue_ += remaining > 0 ? maxStep : -maxStep;
  }
  if (currentValue_ == targetValue) {
    onComplete.Invoke();
    return framework::UpdateState::Finished;
  }
  return framework::UpdateState::Updating;
}

MixerParameterControl::MixerParameterControl(platform::AssetRef<platform::AudioMixer> mixer)
    : audioMixer_(std::move(mixer)) {
  if (!audioMixer_) throw ArgumentNullException("mixer");
}

void MixerParameterControl::ThrowNotExposed(const std::string& parameter, bool set) const {
  throw ArgumentException(std::string(set ? "Trying to set float on parameter: '" : "Trying to get float from parameter: '") +
                          parameter + "' on mixer: '" + audioMixer_->name() +
                          "' but the parameter doesn't exist / isn't exposed");
}

float MixerParameterControl::GetParameterValue(const std::string& parameter) const {
  float value = 0;
  if (!audioMixer_->GetFloat(parameter, value)) ThrowNotExposed(parameter, false);
  return value;
}

void MixerParameterControl::SetParameterValue(const std::string& parameter, float value) {
  // Drops a running transition first, or the next Update would overwrite this value. Its
  // completion callback does not run.
  parameterTransitions_.Remove(parameter);
  if (!audioMixer_->SetFloat(parameter, value)) ThrowNotExposed(parameter, true);
}

void MixerParameterControl::TransitionParameterFloat(const std::string& parameter, float floatValue,
                                                     float transitionDeltaPerSecond, std::function<void()> onComplete) {
  // Reading first means an unexposed parameter throws before any transition is stored.
  const float start = GetParameterValue(parameter);
  parameterTransitions_.Set(parameter,
                            std::make_shared<ParameterTransition>(start, floatValue, transitionDeltaPerSecond,
                                                                  std::move(onComplete)));
}

void MixerParameterControl::Update() {
  if (parameterTransitions_.Count() == 0) return;
  const float step = platform::Time::DeltaTime();
  // The enumerator holds the dictionary and releases it however the walk ends.
  for (const std::string& parameter : parameterTransitions_.Keys().GetEnumerator()) {
    // This shared reference keeps the transition alive while its own callback removes or replaces
    // the stored entry.
    std::shared_ptr<ParameterTransition> transition;
    if (!parameterTransitions_.TryGetValue(parameter, transition)) continue;
    const framework::UpdateState state = transition->Update(step);
    const bool written = audioMixer_->SetFloat(parameter, transition->CurrentValue());
    if (state == framework::UpdateState::Finished) {
      // A completion callback may have started a new transition of this parameter: keep that one.
      std::shared_ptr<ParameterTransition> now;
      if (parameterTransitions_.TryGetValue(parameter, now) && now == transition) parameterTransitions_.Remove(parameter);
    }
    if (!written) ThrowNotExposed(parameter, true);
  }
}

// Parameters stay at their last written values, and no completion callbacks run.
void MixerParameterControl::StopOverridingAll() { parameterTransitions_.Clear(); }

}  // namespace tv::media
