// Axis-aligned box: a centre and extents (half the size).
#pragma once

#include <string>

#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::platform {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // size is the full size; extents are half of it.
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void SetSize(Vector3 value) { extents = value * 0.5f; }
  void SetMin(Vector3 value) { SetMinMax(value, max()); }
  void SetMax(Vector3 value) { SetMinMax(min(), value); }
  void SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }

  // Grows to include the point (or the other box).
  void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
  }
  // Grows the size (not the extents) by amount on each axis.
  void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  void Expand(Vector3 amount) { extents += amount * 0.5f; }

  // Closed box: points on the faces are inside; touching boxes intersect.
  bool Contains(Vector3 point) const;
  bool Intersects(const Bounds& other) const;
  // Slab test. distance is the ray parameter where the ray enters the box,
  // negative when the origin is inside; false when the box lies wholly behind.
  bool IntersectRay(const Ray& ray) const;
  bool IntersectRay(const Ray& ray, float& distance) const;
  Vector3 ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }
  float SqrDistance(Vector3 point) const { return (point - ClosestPoint(point)).sqrMagnitude(); }

  // "Center: (x.x, y.y, z.z), Extents: (x.x, y.y, z.z)".
  std::string ToString() const;

  friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
};

}  // namespace tv::platform
