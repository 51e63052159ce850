// A texture as an authored resource. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class Texture : public DataObject {
  TV_REFLECTABLE(Texture);

 public:
  Texture() = default;
};

}  // namespace tv::platform
