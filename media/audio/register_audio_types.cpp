/*
 * Adds the audio folder's clip property types, source handle, two notifications and manager to the
 * registry the caller passes in, and keeps no state of its own.
 */
#include "media/audio/register_audio_types.hpp"

#include "media/audio/audio_clip_properties.hpp"
#include "media/audio/audio_handle.hpp"
#include "media/audio/audio_manager.hpp"
#include "media/audio/audio_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterAudioTypes(platform::TypeRegistry& r) {
  r.Add<AudioClipProperties>();
  r.Add<MusicAudioClipProperties>();
  r.Add<AudioSourceHandle>();
  r.Add<NotificationPlayAudioClip>();
  r.Add<NotificationUpdateAudioMuteStatus>();
  r.Add<AudioManager>();
}

}  // namespace tv::media
