// A sound player on a scene object. Headless: a source "plays" for its clip's
// length divided by its pitch on the audio clock (real time, held while the
// listener is paused); looping sources play until stopped. IsPlaying is true
// from Play / PlayDelayed until the end, the delay included, and the audio
// device logs the moment the sound actually starts and stops.
#pragma once

#include <memory>

#include "platform/av/audio_clip.hpp"
#include "platform/av/audio_mixer.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class AudioSource : public Behaviour {
  TV_REFLECTABLE(AudioSource);

 public:
  AudioSource() = default;
  ~AudioSource() override;

  const AssetRef<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops what plays.
  void set_clip(AssetRef<AudioClip> clip);
  bool playOnAwake = true;
  bool loop = false;
  float volume = 1.f;
  float spatialBlend = 0.f;
  float pitch = 1.f;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  void Play() { PlayDelayed(0.f); }
  // Restarts a playing source.
  void PlayDelayed(float delaySeconds);
  void Stop();
  bool isPlaying() const { return state_ != State::Stopped; }
  // True once the delay has passed and the sound is audible.
  bool isAudible() const { return state_ == State::Playing; }

  // The audio device's clock step (called in the media phase).
  void AdvanceTo(double audioTime);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  enum class State { Stopped, Scheduled, Playing };
  void End(bool logged);

  AssetRef<AudioClip> clip_;
  State state_ = State::Stopped;
  double startAt_ = 0, endAt_ = 0;
};

}  // namespace tv::platform
