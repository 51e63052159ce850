// A sound as the resource store holds it: headless, only its length matters,
// authored as a data asset ({"type": "AudioClip", "fields": {"length": 1.5}}).
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class AudioClip : public DataObject {
  TV_REFLECTABLE(AudioClip);

 public:
  AudioClip() = default;

  // Seconds at pitch 1.
  float length() const { return length_; }
  void set_length(float seconds) { length_ = seconds < 0.f ? 0.f : seconds; }

 private:
  float length_ = 1.f;
};

}  // namespace tv::platform
