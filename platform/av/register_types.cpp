#include "platform/av/register_types.hpp"

#include "platform/av/audio_clip.hpp"
#include "platform/av/audio_mixer.hpp"
#include "platform/av/audio_source.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/av/video_clip.hpp"
#include "platform/av/video_player.hpp"

namespace tv::platform::av {

void RegisterTypes(TypeRegistry& r) {
  r.Add<AudioClip>();
  r.Add<AudioMixer>();
  r.Add<AudioMixer::Group>();
  r.Add<AudioMixer::ExposedParameter>();
  r.Add<AudioSource>();
  r.Add<VideoPlayer>();
  r.Add<VideoClip>();
}

}  // namespace tv::platform::av
