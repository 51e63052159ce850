/*
 * Registers the clip descriptions for reflection and builds them, with the mixer name that the
 * audio manager uses to find a clip's volume control.
 */
#include "media/audio/audio_clip_properties.hpp"

#include "framework/reflection/type_helper.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

// audioMixerGroup is left out of the reflected fields because it is filled in at run time.
TV_TYPE(AudioClipProperties, void, "Tarvolin.Audio")
  TV_FIELD(clipName)
  TV_FIELD(playOnAwake)
  TV_FIELD(looped)
  TV_FIELD(volume)
  TV_FIELD(spatialBlend)
  TV_FIELD(releaseClipOnCancel)
  TV_FIELD(audioMixer)
TV_TYPE_END

TV_TYPE(MusicAudioClipProperties, AudioClipProperties, "Tarvolin.Audio")
  TV_FIELD(exposedVolumeParameter)
  TV_FIELD(regularVolumeValue)
TV_TYPE_END

AudioClipProperties::AudioClipProperties(std::string setClipName, float setSpatialBlend, bool setLooped)
    : clipName(std::move(setClipName)), looped(setLooped), spatialBlend(setSpatialBlend) {}

// Fades look a mixer up by this name, so it has to equal the asset name the mixer was loaded
// under.
std::string AudioClipProperties::AudioMixerKey() const { return audioMixer ? audioMixer->name() : std::string(); }

std::string AudioClipProperties::ToString() const { return framework::TypeHelper::GetDebugString(*this); }

// Looping starts off here; AudioManager::PlayMusic sets it again before a play.
MusicAudioClipProperties::MusicAudioClipProperties(std::string setClipName)
    : AudioClipProperties(std::move(setClipName), 1.f, false) {}

std::string MusicAudioClipProperties::ToString() const { return framework::TypeHelper::GetDebugString(*this); }

}  // namespace tv::media
