// Plane through the points p with Dot(normal, p) + distance == 0; the normal
// side is the positive one. Constructors normalise the normal.
#pragma once

#include <string>

#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::platform {

struct Plane {
  Vector3 normal;
  float distance = 0.0f;

  constexpr Plane() = default;
  Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
  Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
  // Through three points; the normal follows Cross(b - a, c - a).
  Plane(Vector3 a, Vector3 b, Vector3 c);

  Plane flipped() const { return FromRaw(-normal, -distance); }
  void Flip() { normal = -normal, distance = -distance; }
  void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }
  void Set3Points(Vector3 a, Vector3 b, Vector3 c) { *this = Plane(a, b, c); }

  // Signed: positive on the normal side.
  float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
  // True strictly on the normal side.
  bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
  Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }
  // enter is the ray parameter of the crossing (negative behind the origin,
  // with false); a ray parallel to the plane gives false and enter 0.
  bool Raycast(const Ray& ray, float& enter) const;

  // "(normal:(x.x, y.y, z.z), distance:d.d)".
  std::string ToString() const;

 private:
  static Plane FromRaw(Vector3 n, float d) {
    Plane p;
    p.normal = n;
    p.distance = d;
    return p;
  }
};

}  // namespace tv::platform
