/*
 * Registers the clip type and its private length field with the reflection system.
 */
#include "platform/av/video_clip.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(VideoClip, DataObject, "Platform")
  tv_b_.template Field<&VideoClip::length_>("length", TV_PRIVATE);
TV_TYPE_END

}  // namespace tv::platform
