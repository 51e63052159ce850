// A 3-D direction of unit length by construction: every way in goes through
// the engine's normalisation, so the components have length 1 within float
// precision, or are all zero for a vector too short to have a direction.
#pragma once

#include <cstdint>
#include <string>

#include "framework/maths/angle.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class Normal {
  TV_REFLECTABLE(Normal);

 public:
  static const Normal up, down, left, right, forward, back;

  constexpr Normal() = default;
  Normal(const Normal& other) = default;
  Normal& operator=(const Normal& other) = default;
  explicit Normal(platform::Vector3 components) : components_(components.normalized()) {}

  // For a vector the caller holds to be unit length: its squared length must
  // lie in [0.999, 1.001], else ArgumentOutOfRangeException (parameter
  // "magnitudeSquared") "vector is non-normalised. magnitudeSquared=<value>".
  static Normal FromNormalisedVector(platform::Vector3 vector);
  static Normal FromNormalisedVector(float x, float y, float z) { return FromNormalisedVector({x, y, z}); }
  // Any vector; one no longer than 0.00001 gives the all-zero normal.
  static Normal FromNonNormalisedVector(platform::Vector3 vector) { return Normal(vector); }
  static Normal FromNonNormalisedVector(float x, float y, float z) { return Normal(platform::Vector3(x, y, z)); }
  static Normal FromVectorBetween(platform::Vector3 from, platform::Vector3 to) {
    return FromNonNormalisedVector(to - from);
  }

  constexpr float x() const { return components_.x; }
  constexpr float y() const { return components_.y; }
  constexpr float z() const { return components_.z; }
  constexpr platform::Vector3 ToVector3() const { return components_; }
  constexpr operator platform::Vector3() const { return components_; }

  static Normal Slerp(const Normal& a, const Normal& b, float t);
  static Normal SlerpUnclamped(const Normal& a, const Normal& b, float t);
  static constexpr float Dot(const Normal& lhs, const Normal& rhs) {
    return platform::Vector3::Dot(lhs.components_, rhs.components_);
  }
  // Parallel normals give the all-zero normal.
  static Normal Cross(const Normal& lhs, const Normal& rhs);
  // A direction along the plane normal gives the all-zero normal.
  static Normal ProjectOnPlane(const Normal& direction, const Normal& planeNormal);
  // The dot product is not clamped: equal normals whose dot product rounds
  // above 1 give a not-a-number angle.
  static Angle AngleBetween(const Normal& from, const Normal& to) { return Angle::Acos(Dot(from, to)); }

  // Only another boxed Normal that is == is equal.
  bool Equals(const platform::Boxed& other) const;
  std::int32_t GetHashCode() const { return components_.GetHashCode(); }
  // The engine's vector text: "(0.0, 1.0, 0.0)".
  std::string ToString() const { return components_.ToString(); }

  // A plain vector, no longer a normal.
  friend constexpr platform::Vector3 operator*(const Normal& normal, float scale) { return normal.components_ * scale; }
  friend Normal operator*(platform::Quaternion rotation, const Normal& normal) {
    return Normal(rotation * normal.components_);
  }
  // The engine's vector equality: closer than 0.00001.
  friend constexpr bool operator==(const Normal& a, const Normal& b) { return a.components_ == b.components_; }
  friend constexpr bool operator!=(const Normal& a, const Normal& b) { return !(a == b); }

 private:
  struct Exact {};
  // For the axis constants, which are unit length already.
  constexpr Normal(platform::Vector3 components, Exact) : components_(components) {}

  platform::Vector3 components_;
};

inline constexpr Normal Normal::up{platform::Vector3(0, 1, 0), Normal::Exact{}};
inline constexpr Normal Normal::down{platform::Vector3(0, -1, 0), Normal::Exact{}};
inline constexpr Normal Normal::left{platform::Vector3(-1, 0, 0), Normal::Exact{}};
inline constexpr Normal Normal::right{platform::Vector3(1, 0, 0), Normal::Exact{}};
inline constexpr Normal Normal::forward{platform::Vector3(0, 0, 1), Normal::Exact{}};
inline constexpr Normal Normal::back{platform::Vector3(0, 0, -1), Normal::Exact{}};

}  // namespace tv::framework
