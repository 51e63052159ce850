// A half-line: an origin and a unit direction (normalised on construction and
// on every set, as the engine's ray does; a zero direction stays zero).
#pragma once

#include <string>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

class Ray {
 public:
  constexpr Ray() = default;
  Ray(Vector3 origin, Vector3 direction) : origin_(origin), direction_(direction.normalized()) {}

  Vector3 origin() const { return origin_; }
  Vector3 direction() const { return direction_; }
  void SetOrigin(Vector3 origin) { origin_ = origin; }
  void SetDirection(Vector3 direction) { direction_ = direction.normalized(); }

  Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }
  // "Origin: (x.x, y.y, z.z), Dir: (x.x, y.y, z.z)".
  std::string ToString() const { return "Origin: " + origin_.ToString() + ", Dir: " + direction_.ToString(); }

 private:
  Vector3 origin_;
  Vector3 direction_;
};

}  // namespace tv::platform
