/*
 * Runs a source through stopped, scheduled and playing on the device's clock. PlayDelayed fixes
 * the start and end times and lists the source with the device, whose pass calls AdvanceTo to make
 * the changes. Start and stop events are recorded for sounds that really began.
 */
#include "platform/av/audio_source.hpp"

#include "platform/av/audio_device.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::AudioSource, tv::platform::Behaviour, "Engine")
  TV_FIELD(playOnAwake)
  TV_FIELD(loop)
  TV_FIELD(volume)
  TV_FIELD(spatialBlend)
  TV_FIELD(pitch)
TV_TYPE_END

AudioSource::~AudioSource() {
  if (auto* engine = Engine::TryCurrent()) {
    // The device holds a raw pointer to this source. Find is used because Of would install a
    // device just to remove from it.
    if (auto* device = AudioDevice::Find(*engine)) device->Remove(this);
  }
}

void AudioSource::set_clip(AssetRef<AudioClip> clip) {
  if (isPlaying()) Stop();
  clip_ = std::move(clip);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDestroy() {
  if (isPlaying()) End(true);
  if (auto* engine = Engine::TryCurrent()) {
    if (auto* device = AudioDevice::Find(*engine)) device->Remove(this);
  }
}

void AudioSource::PlayDelayed(float delaySeconds) {
  AudioDevice& device = AudioDevice::Of(Engine::Current());
  // A source still waiting for its delay is rescheduled without a Stop event, as it never started.
  if (state_ == State::Playing) End(true);
  device.Add(this);
  startAt_ = device.Time() + (delaySeconds > 0.f ? delaySeconds : 0.f);
  // A 3 second clip at pitch 2 lasts 1.5 seconds; a pitch of 0 or less counts as 1. The end is
  // fixed here, so later pitch changes do not move it. Without a clip the length is 0.
  const double length = clip_ ? double(clip_->length()) / (pitch > 0.f ? pitch : 1.f) : 0.0;
  endAt_ = startAt_ + length;
  state_ = State::Scheduled;
}

void AudioSource::Stop() {
  if (state_ == State::Stopped) return;
  End(state_ == State::Playing);
}

void AudioSource::End(bool logged) {
  if (logged) {
    if (auto* engine = Engine::TryCurrent()) AudioDevice::Of(*engine).Record(AudioDeviceEvent::Kind::Stop, *this);
  }
  state_ = State::Stopped;
}

void AudioSource::AdvanceTo(double audioTime) {
  if (state_ == State::Scheduled && audioTime >= startAt_) {
    state_ = State::Playing;
    AudioDevice::Of(Engine::Current()).Record(AudioDeviceEvent::Kind::Start, *this);
  }
  // Tested right after the start, so a very short sound can start and stop in one step. loop is
  // read at each step: cleared after the end time has passed, it ends the sound at the next one.
  if (state_ == State::Playing && !loop && audioTime >= endAt_) End(true);
}

}  // namespace tv::platform
