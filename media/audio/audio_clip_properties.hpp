// The description of one clip to play. Shared, not copied: handles keep the
// caller's object, and the audio manager writes the default output group back
// into it, so a later play of the same object already has its group.
#pragma once

#include <memory>
#include <string>

#include "platform/av/audio_mixer.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/object.hpp"

namespace tv::media {

class AudioClipProperties {
  TV_REFLECTABLE(AudioClipProperties);

 public:
  AudioClipProperties() = default;
  AudioClipProperties(std::string setClipName, float setSpatialBlend, bool setLooped);
  virtual ~AudioClipProperties() = default;
  AudioClipProperties(const AudioClipProperties&) = default;
  AudioClipProperties& operator=(const AudioClipProperties&) = default;

  std::string clipName;
  bool playOnAwake = true;
  bool looped = false;
  float volume = 1.f;
  float spatialBlend = 1.f;
  bool releaseClipOnCancel = false;
  platform::AssetRef<platform::AudioMixer> audioMixer;
  // Filled in by the audio manager when none.
  std::shared_ptr<platform::AudioMixerGroup> audioMixerGroup;

  // The name of the clip's mixer; "" without one.
  std::string AudioMixerKey() const;
  virtual std::string ToString() const;
};

class MusicAudioClipProperties : public AudioClipProperties {
  TV_REFLECTABLE(MusicAudioClipProperties);

 public:
  MusicAudioClipProperties() = default;
  explicit MusicAudioClipProperties(std::string setClipName);

  // The music mixer's exposed volume parameter and its level at normal loudness (dB).
  std::string exposedVolumeParameter;
  float regularVolumeValue = 0.f;

  std::string ToString() const override;
};

}  // namespace tv::media
