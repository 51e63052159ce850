/*
 * Keeps the audio clock and drives the sources from it. Of installs the device with one
 * media-phase hook; in each pass Advance moves the clock and steps the listed sources, which call
 * Record when they start or stop. The static listener functions forward to the current engine's
 * device.
 */
#include "platform/av/audio_device.hpp"

#include <algorithm>
#include <cmath>

#include "platform/av/audio_source.hpp"

namespace tv::platform {

AudioDevice::AudioDevice(Engine& engine) : engine_(engine) { sources_.reserve(32); }

AudioDevice* AudioDevice::Find(Engine& engine) { return engine.FindService<AudioDevice>(); }

AudioDevice& AudioDevice::Of(Engine& engine) {
  if (auto* device = Find(engine)) return *device;
  AudioDevice& device = engine.AddService(std::make_unique<AudioDevice>(engine));
  // Hooked only when the device is created, so later calls to Of cannot make the clock run twice
  // per frame.
  engine.AddPhaseHook(Phase::AnimationMedia, [&device] { device.Advance(); });
  return device;
}

namespace {
// A level outside 0..1 is clamped; one that is no number is silence.
float Level(float volume) { return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f); }
}  // namespace

void AudioDevice::SetListenerVolume(float volume) { listenerVolume_ = Level(volume); }
void AudioDevice::SetMasterVolume(float volume) { masterVolume_ = Level(volume); }

void AudioDevice::Add(AudioSource* source) {
  // A source adds itself at every play and stays listed after it stops, so duplicates are turned
  // away here; otherwise it would be stepped twice.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioDevice::Remove(AudioSource* source) { std::erase(sources_, source); }

// Names and levels are copied into the event, so it keeps what held at that moment even if the
// source, group or volumes change later.
void AudioDevice::Record(AudioDeviceEvent::Kind kind, const AudioSource& source) {
  AudioDeviceEvent e;
  e.kind = kind;
  e.time = time_;
  e.frame = static_cast<std::int64_t>(engine_.Times().frameCount);
  if (source.clip()) e.clip = source.clip()->name();
  if (source.outputAudioMixerGroup) {
    e.group = source.outputAudioMixerGroup->path();
    e.effectiveDb = source.outputAudioMixerGroup->EffectiveVolumeDb();
  }
  e.volume = source.volume;
  e.listenerVolume = listenerVolume_;
  e.masterVolume = masterVolume_;
  e.outputVolume = OutputVolume();
  events_.push_back(std::move(e));
}

void AudioDevice::Advance() {
  // While the listener is paused the sources are still stepped, with an unchanged time. Unscaled
  // time keeps sound independent of the game's time scale.
  if (!listenerPaused_) time_ += engine_.Times().unscaledDeltaTime;
  // Index walk: a source may stop (and stay listed) while the pass runs; none is added here.
  for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->AdvanceTo(time_);
}

// Even a plain read installs the device when the engine has none yet.
float AudioListener::Volume() { return AudioDevice::Of(Engine::Current()).ListenerVolume(); }
void AudioListener::SetVolume(float volume) { AudioDevice::Of(Engine::Current()).SetListenerVolume(volume); }
float AudioListener::MasterVolume() { return AudioDevice::Of(Engine::Current()).MasterVolume(); }
void AudioListener::SetMasterVolume(float volume) { AudioDevice::Of(Engine::Current()).SetMasterVolume(volume); }
bool AudioListener::Paused() { return AudioDevice::Of(Engine::Current()).ListenerPaused(); }
void AudioListener::SetPaused(bool paused) { AudioDevice::Of(Engine::Current()).SetListenerPaused(paused); }

}  // namespace tv::platform
