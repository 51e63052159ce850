// A component on a graphic's object that can refuse a raycast the graphic's
// rectangle accepted (an image hit only where its sprite is opaque enough).
#pragma once

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  // Camera of none: an overlay canvas.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace tv::platform
