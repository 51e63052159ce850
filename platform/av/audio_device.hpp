// The null audio output: advances every live source on the audio clock in the
// media phase and records each sound's start and stop with the level it was
// heard at, so a test can assert that a muted category plays at -80 dB. Also
// the listener's gain, the master volume and pause: what plays is the source
// at listener gain times master volume, so muting one never undoes the other.
//
//   auto& device = AudioDevice::Of(engine);
//   source->Play(); engine.Step(1 / 60.0);
//   device.Events().back().effectiveDb   // the output group's level at the start
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"

namespace tv::platform {

class AudioSource;

struct AudioDeviceEvent {
  enum class Kind { Start, Stop };
  Kind kind = Kind::Start;
  double time = 0;           // audio clock, seconds
  std::int64_t frame = 0;
  std::string clip;          // clip name, "" without a clip
  std::string group;         // output group path, "" for the default output
  float volume = 1.f;        // the source's own volume
  float effectiveDb = 0.f;   // the output group's effective level (0 on the default output)
  float listenerVolume = 1.f;
  float masterVolume = 1.f;
  // listenerVolume times masterVolume: the share of the source's level that is heard.
  float outputVolume = 1.f;
};

class AudioDevice final : public EngineService {
 public:
  explicit AudioDevice(Engine& engine);
  // The engine's device, installed on first use.
  static AudioDevice& Of(Engine& engine);
  static AudioDevice* Find(Engine& engine);

  double Time() const { return time_; }
  const std::vector<AudioDeviceEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  std::size_t LiveSources() const { return sources_.size(); }

  // The listener: its gain 0..1 (clamped) and pause (holds the audio clock).
  float ListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  // The master volume 0..1 (clamped), a control of its own beside the listener gain.
  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);
  // What plays: listener gain times master volume.
  float OutputVolume() const { return listenerVolume_ * masterVolume_; }
  bool ListenerPaused() const { return listenerPaused_; }
  void SetListenerPaused(bool paused) { listenerPaused_ = paused; }

 private:
  friend class AudioSource;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void Record(AudioDeviceEvent::Kind kind, const AudioSource& source);
  void Advance();

  Engine& engine_;
  double time_ = 0;
  float listenerVolume_ = 1.f;
  float masterVolume_ = 1.f;
  bool listenerPaused_ = false;
  std::vector<AudioSource*> sources_;
  std::vector<AudioDeviceEvent> events_;
};

// Static reads of the listener, through Engine::Current().
class AudioListener {
 public:
  static float Volume();
  static void SetVolume(float volume);
  static float MasterVolume();
  static void SetMasterVolume(float volume);
  static bool Paused();
  static void SetPaused(bool paused);
};

}  // namespace tv::platform
