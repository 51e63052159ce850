// A font for the toolkit's text. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class Font : public DataObject {
  TV_REFLECTABLE(Font);

 public:
  Font() = default;
};

}  // namespace tv::platform
