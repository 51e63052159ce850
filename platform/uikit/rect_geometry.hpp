// Screen-space questions about rectangles. A camera of none means an overlay:
// the rectangle's world space is the screen's pixel space.
#pragma once

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

class Camera;
class RectTransform;

struct RectGeometry {
  // A world point as a screen point (pixels, origin at the bottom left).
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // Where the line of sight through the screen point meets the rectangle's
  // plane, in world space; false when it runs along the plane (or, through a
  // camera, meets it behind the camera).
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& world);
  // The same point in the rectangle's own space.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& local);
  // Minimum edges inside, maximum edges outside.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
  // Rounds a point to whole pixels (what a pixel-perfect canvas draws at).
  static Vector2 PixelAdjustPoint(Vector2 point);
};

}  // namespace tv::platform
