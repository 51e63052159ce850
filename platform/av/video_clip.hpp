// A video clip for video players, as the resource store holds it: headless,
// only its length matters, authored as a data asset
// ({"type": "VideoClip", "fields": {"length": 12.5}}).
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class VideoClip : public DataObject {
  TV_REFLECTABLE(VideoClip);

 public:
  VideoClip() = default;

  // Seconds of playback at normal speed.
  float length() const { return length_; }
  void set_length(float seconds) { length_ = seconds < 0.f ? 0.f : seconds; }

 private:
  float length_ = 1.f;
};

}  // namespace tv::platform
