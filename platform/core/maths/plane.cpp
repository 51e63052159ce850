/*
 * Builds a plane from three points, intersects it with a ray and formats it as text.
 */
#include "platform/core/maths/plane.hpp"

#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {

// The distance is computed from normal, so normal must stay declared before it.
Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float along = Vector3::Dot(ray.direction(), normal);
  float toPlane = -Vector3::Dot(ray.origin(), normal) - distance;
  // Handled before the division, which would otherwise be by almost zero.
  if (Mathf::Approximately(along, 0.0f)) {
    enter = 0.0f;
    return false;
  }
  enter = toPlane / along;
  return enter > 0.0f;
}

std::string Plane::ToString() const {
  return "(normal:" + normal.ToString() + ", distance:" + detail::FormatFixed(distance, 1) + ")";
}

}  // namespace tv::platform
