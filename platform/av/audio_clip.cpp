/*
 * Registers the clip's private length as its one authored field, named "length".
 */
#include "platform/av/audio_clip.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::AudioClip, tv::platform::DataObject, "Engine")
  tv_b_.template Field<&AudioClip::length_>("length", TV_PRIVATE);
TV_TYPE_END

}  // namespace tv::platform
