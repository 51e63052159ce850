// 2-D rectangle: a corner (x, y), a width and a height. Sizes may be negative;
// then xMax lies below xMin and nothing reorders them. == is exact.
#pragma once

#include <string>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static const Rect zero;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  // Built from corners: width = xmax - xmin, height = ymax - ymin.
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  // The min setters keep the opposite edge where it was; the max setters
  // move only that edge.
  void SetXMin(float value) { float oldMax = xMax(); x = value; width = oldMax - x; }
  void SetYMin(float value) { float oldMax = yMax(); y = value; height = oldMax - y; }
  void SetXMax(float value) { width = value - x; }
  void SetYMax(float value) { height = value - y; }
  void SetMin(Vector2 value) { SetXMin(value.x), SetYMin(value.y); }
  void SetMax(Vector2 value) { SetXMax(value.x), SetYMax(value.y); }
  void SetPosition(Vector2 value) { x = value.x, y = value.y; }
  void SetSize(Vector2 value) { width = value.x, height = value.y; }
  // Moves the rectangle; the size stays.
  void SetCenter(Vector2 value) { x = value.x - width / 2.0f, y = value.y - height / 2.0f; }
  void Set(float newX, float newY, float newWidth, float newHeight) {
    x = newX, y = newY, width = newWidth, height = newHeight;
  }

  // Min edges inclusive, max edges exclusive; an inverted rectangle contains
  // nothing unless allowInverse is given.
  bool Contains(Vector2 point) const;
  bool Contains(Vector3 point) const { return Contains(Vector2(point)); }
  bool Contains(Vector3 point, bool allowInverse) const;
  // Open overlap (touching edges do not overlap).
  bool Overlaps(const Rect& other) const;
  bool Overlaps(const Rect& other, bool allowInverse) const;

  // (0, 0) at the min corner, (1, 1) at the max corner; PointToNormalized clamps.
  static Vector2 NormalizedToPoint(const Rect& rectangle, Vector2 normalizedRectCoordinates);
  static Vector2 PointToNormalized(const Rect& rectangle, Vector2 point);

  // "(x:0.00, y:0.00, width:1.00, height:1.00)".
  std::string ToString() const;

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace tv::platform
