/*
 * Tests points and rectangles against a Rect and converts between its plain and normalised
 * coordinates. The tests read the edges as stored, so a negative size matches nothing in the plain
 * forms; the allowInverse forms either swap the comparisons or reorder copies through Ordered
 * first.
 */
#include "platform/core/maths/rect.hpp"

#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {

namespace {

// The rectangle with non-negative width and height covering the same area.
Rect Ordered(const Rect& r) {
  Rect result = r;
  // The corner moves while width is still negative: x 5, width -3 becomes x 2, width 3.
  if (result.width < 0.0f) result.x += result.width, result.width = -result.width;
  if (result.height < 0.0f) result.y += result.height, result.height = -result.height;
  return result;
}

}  // namespace

bool Rect::Contains(Vector2 point) const {
  return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(Vector3 point, bool allowInverse) const {
  if (!allowInverse) return Contains(point);
  // With a negative width the inclusive edge is still xMin, now on the right: x 5, width -3
  // accepts 2 < point.x <= 5. Each axis picks its case alone.
  bool inX = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
             (width >= 0.0f && point.x >= xMin() && point.x < xMax());
  bool inY = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
             (height >= 0.0f && point.y >= yMin() && point.y < yMax());
  return inX && inY;
}

bool Rect::Overlaps(const Rect& other) const {
  return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  if (!allowInverse) return Overlaps(other);
  return Ordered(*this).Overlaps(Ordered(other));
}

Vector2 Rect::NormalizedToPoint(const Rect& r, Vector2 n) {
  return Vector2(Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y));
}

Vector2 Rect::PointToNormalized(const Rect& r, Vector2 p) {
  return Vector2(Mathf::InverseLerp(r.x, r.xMax(), p.x), Mathf::InverseLerp(r.y, r.yMax(), p.y));
}

std::string Rect::ToString() const {
  using detail::FormatFixed;
  return "(x:" + FormatFixed(x, 2) + ", y:" + FormatFixed(y, 2) + ", width:" + FormatFixed(width, 2) +
         ", height:" + FormatFixed(height, 2) + ")";
}

}  // namespace tv::platform
