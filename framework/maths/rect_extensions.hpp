// Operations on the engine's 2-D rectangles, by their corners: xMin = x,
// xMax = x + width (likewise for y). Nothing here reorders a rectangle whose
// width or height is negative.
#pragma once

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class RectExtensions {
  TV_REFLECTABLE(RectExtensions);

 public:
  RectExtensions() = delete;

  // Rebuilt from its own corners: the same rectangle.
  static platform::Rect NonInverted(const platform::Rect& rectangle);
  static platform::Rect Union(const platform::Rect& rectangle, const platform::Rect& otherRectangle);
  // `intersection` is always set, with a negative width or height when the two
  // do not meet. Rectangles that only touch intersect (zero width or height).
  static bool Intersect(const platform::Rect& rectangle, const platform::Rect& otherRectangle,
                        platform::Rect& intersection);
  static platform::Rect AddPoint(const platform::Rect& rectangle, platform::Vector2 point);
  static platform::Rect Offset(const platform::Rect& rectangle, platform::Vector2 offset);
};

class RectHelper {
  TV_REFLECTABLE(RectHelper);

 public:
  RectHelper() = delete;

  // Each corner coordinate interpolated, with alpha clamped to [0, 1].
  static platform::Rect Lerp(const platform::Rect& source, const platform::Rect& destination, float alpha);
};

}  // namespace tv::framework
