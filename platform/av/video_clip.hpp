// A video clip for video players. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class VideoClip : public DataObject {
  TV_REFLECTABLE(VideoClip);

 public:
  VideoClip() = default;
};

}  // namespace tv::platform
