/*
 * Combines rectangles by working on their minimum and maximum corners and rebuilding the result
 * with MinMaxRect. The inputs are left untouched, and results come back by value, except that
 * Intersect hands its rectangle out through a reference.
 */
#include "framework/maths/rect_extensions.hpp"

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

using platform::Mathf;
using platform::Rect;

TV_TYPE(RectExtensions, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(RectHelper, void, "Tarvolin")
TV_TYPE_END

Rect RectExtensions::NonInverted(const Rect& rectangle) {
  return Rect::MinMaxRect(rectangle.xMin(), rectangle.yMin(), rectangle.xMax(), rectangle.yMax());
}

Rect RectExtensions::Union(const Rect& rectangle, const Rect& otherRectangle) {
  // The result spans any gap between the two: x ranges 0 to 2 and 5 to 6 give 0 to 6.
  return Rect::MinMaxRect(Mathf::Min(rectangle.xMin(), otherRectangle.xMin()),
                          Mathf::Min(rectangle.yMin(), otherRectangle.yMin()),
                          Mathf::Max(rectangle.xMax(), otherRectangle.xMax()),
                          Mathf::Max(rectangle.yMax(), otherRectangle.yMax()));
}

bool RectExtensions::Intersect(const Rect& rectangle, const Rect& otherRectangle, Rect& intersection) {
  const float xMin = Mathf::Max(rectangle.xMin(), otherRectangle.xMin());
  const float xMax = Mathf::Min(rectangle.xMax(), otherRectangle.xMax());
  const float yMin = Mathf::Max(rectangle.yMin(), otherRectangle.yMin());
  const float yMax = Mathf::Min(rectangle.yMax(), otherRectangle.yMax());
  // For x ranges 0 to 4 and 6 to 9, xMin is 6 and xMax is 4, so the width stored is -2 and the
  // test below returns false. Callers should go by the returned flag before using the rectangle.
  intersection = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
  return xMin <= xMax && yMin <= yMax;
}

Rect RectExtensions::AddPoint(const Rect& rectangle, platform::Vector2 point) {
  // A point already inside changes nothing; one outside moves only the sides it lies beyond.
  return Rect::MinMaxRect(Mathf::Min(rectangle.xMin(), point.x), Mathf::Min(rectangle.yMin(), point.y),
                          Mathf::Max(rectangle.xMax(), point.x), Mathf::Max(rectangle.yMax(), point.y));
}

Rect RectExtensions::Offset(const Rect& rectangle, platform::Vector2 offset) {
  // Both corners move by the same amount, so the size stays the same apart from float rounding.
  return Rect::MinMaxRect(rectangle.xMin() + offset.x, rectangle.yMin() + offset.y, rectangle.xMax() + offset.x,
                          rectangle.yMax() + offset.y);
}

Rect RectHelper::Lerp(const Rect& source, const Rect& destination, float alpha) {
  // Clamping once here lets the four interpolations be unclamped; an alpha of 1.5 becomes 1 and
  // gives the destination.
  const float t = Mathf::Clamp01(alpha);
  return Rect::MinMaxRect(Mathf::LerpUnclamped(source.xMin(), destination.xMin(), t),
                          Mathf::LerpUnclamped(source.yMin(), destination.yMin(), t),
                          Mathf::LerpUnclamped(source.xMax(), destination.xMax(), t),
                          Mathf::LerpUnclamped(source.yMax(), destination.yMax(), t));
}

}  // namespace tv::framework
