// A material: how a graphic is shaded. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class Material : public DataObject {
  TV_REFLECTABLE(Material);

 public:
  Material() = default;
};

}  // namespace tv::platform
