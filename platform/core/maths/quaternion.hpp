// Rotations. Euler angles are in degrees and applied z first, then x, then y;
// in this left-handed frame a positive turn about y takes forward to right.
// Two rotations are == when their dot product exceeds 1 - 1e-6 (so q and -q,
// the same rotation, are not ==).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 0.000001f;
  static const Quaternion identity;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  // IndexOutOfRangeException "Invalid Quaternion index!" outside 0..3.
  float operator[](int index) const;
  float& operator[](int index);

  void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }
  // Each angle in [0, 360).
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 euler) { *this = Euler(euler); }
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  // Angle in degrees and unit axis; the axis is (1, 0, 0) for no rotation.
  void ToAngleAxis(float& angle, Vector3& axis) const;
  // "(x.x, y.y, z.z, w.w)", one decimal each.
  std::string ToString() const;
  std::int32_t GetHashCode() const;

  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations, 0 when they are ==.
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  // Identity for an (almost) zero axis.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  // Identity for a zero forward; when up is zero or parallel to forward, the
  // shortest rotation from (0, 0, 1) to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
  // The shortest rotation taking one direction onto the other; opposite
  // directions turn half a turn about an axis perpendicular to from.
  static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
  // Spherical along the shorter arc; t clamped to [0, 1] except in the Unclamped form.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear blend along the shorter arc.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // The conjugate: the inverse of a unit rotation.
  static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Identity when the length is below the smallest positive float.
  static Quaternion Normalize(Quaternion q);

  // Rotation a after rotation b: (a * b) * v == a * (b * v).
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion rotation, Vector3 point);
  friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - kEpsilon; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

namespace detail {
// The rotation whose matrix has these orthonormal columns (images of the x, y, z axes).
Quaternion QuaternionFromAxes(double xx, double xy, double xz, double yx, double yy, double yz, double zx, double zy,
                              double zz);
}  // namespace detail

}  // namespace tv::platform
