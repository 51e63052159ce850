// A font asset of the rich-text label. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class RichTextFont : public DataObject {
  TV_REFLECTABLE(RichTextFont);

 public:
  RichTextFont() = default;
};

}  // namespace tv::platform
