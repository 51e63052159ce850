// A sprite: a region of a texture drawn by images. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class Sprite : public DataObject {
  TV_REFLECTABLE(Sprite);

 public:
  Sprite() = default;
};

}  // namespace tv::platform
