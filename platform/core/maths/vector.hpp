// Float vectors with the engine's conventions: left-handed, y up, z forward;
// == is "closer than 1e-5" (squared distance below 9.99999944e-11); normalising
// a vector no longer than 1e-5 gives zero; angles are in degrees.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/maths/mathf.hpp"

namespace tv::platform {

// Declared early because the Vector2 constructors below take them by reference; the bodies wait
// until both types are complete.
struct Vector3;
struct Vector4;

// Squared distance below which two vectors are equal: 1e-5 squared in float.
inline constexpr float kVectorEqualitySqrThreshold = 9.99999944e-11f;

// Conversions between Vector2 and the larger vectors are implicit in both directions. Passing a
// Vector3 where a Vector2 is expected therefore compiles and loses z, while adding or comparing a
// Vector2 with a Vector3 is ambiguous and needs an explicit conversion.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // Length limit for normalising: a vector must be longer than this to keep its direction.
  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  // Only declared here, since a class cannot hold a constexpr object of its own type before it is
  // complete; the values follow at the end of the header.
  static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z (and w), as the engine's implicit conversions do.
  constexpr Vector2(const Vector3& v);
  constexpr Vector2(const Vector4& v);

  // IndexOutOfRangeException "Invalid Vector2 index!" outside 0..1.
  float operator[](int index) const;
  // Returns a reference into this vector, so it is valid only as long as the vector itself.
  float& operator[](int index);

  float magnitude() const;
  // Needs no square root. For range checks compare it with the squared limit: (3, 4) gives 25,
  // which is within a radius of 6 because 25 < 36.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const;
  // Changes this vector in place, whereas normalized() returns a new one; a very short vector is
  // overwritten with zero.
  void Normalize();
  void Set(float newX, float newY) { x = newX, y = newY; }
  // The argument is a copy, so scaling a vector by itself squares each component correctly.
  void Scale(Vector2 scale) { x *= scale.x, y *= scale.y; }
  // "(x.x, y.y)", one decimal each.
  std::string ToString() const;
  std::int32_t GetHashCode() const;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static constexpr float SqrMagnitude(Vector2 v) { return v.sqrMagnitude(); }
  // Unsigned angle in degrees, 0 when either vector is (almost) zero.
  static float Angle(Vector2 from, Vector2 to);
  // Positive counter-clockwise (from x towards y).
  static float SignedAngle(Vector2 from, Vector2 to);
  // A quarter turn counter-clockwise with the length kept: (1, 0) becomes (0, 1), and (0, 1)
  // becomes (-1, 0).
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static Vector2 Reflect(Vector2 direction, Vector2 normal);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Picks each component separately, so the result may equal neither input: (1, 5) and (2, 3) give
  // (1, 3). Min and Max together yield the corners of a box around both points.
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Outside 0..1 this extrapolates along the line: from (0, 0) to (10, 20), t 1.5 gives (15, 30).
  // At t 0 finite inputs return a; at t 1 rounding may leave the result slightly off b.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);

  // The comma operator runs the assignments from left to right and yields *this last, which allows
  // chaining. The operand is passed by value, so v += v reads unchanged components.
  constexpr Vector2& operator+=(Vector2 o) { return x += o.x, y += o.y, *this; }
  constexpr Vector2& operator-=(Vector2 o) { return x -= o.x, y -= o.y, *this; }
  constexpr Vector2& operator*=(float d) { return x *= d, y *= d, *this; }
  // d is a copy, so v /= v.x divides both components by the old x. Zero is not checked and gives
  // infinities or NaN under IEEE arithmetic.
  constexpr Vector2& operator/=(float d) { return x /= d, y /= d, *this; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  // Component-wise, as the engine offers for 2-D vectors only.
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Declared as a friend inside the class, it is found only when an operand is a Vector2, so
  // dividing one Vector3 by another does not quietly fall into it and lose z.
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  // Equality with a tolerance does not chain: x values 0, 0.000008 and 0.000016 are equal to their
  // neighbours, yet the first and last are not equal. Avoid relying on it for sorting or for keys.
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kVectorEqualitySqrThreshold; }
};

// Serves for points, directions and scales alike; nothing in the type tells them apart, so methods
// that need a unit vector depend on the caller to pass one.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  // Limit on the product of two lengths, below which an angle is reported as 0. The shared angle
  // helper reads this constant for Vector2 as well.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  static const Vector3 zero, one, up, down, left, right, forward, back, positiveInfinity, negativeInfinity;

  constexpr Vector3() = default;
  // z may be left out, so Vector3(1, 2) lies in the z = 0 plane.
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // z = 0, as the engine's implicit conversion.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
  // Drops w.
  constexpr Vector3(const Vector4& v);

  // IndexOutOfRangeException "Invalid Vector3 index!" outside 0..2.
  float operator[](int index) const;
  // Writing through it changes one component and leaves the others alone; no length is cached that
  // could go stale.
  float& operator[](int index);

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  // The overload without arguments works in place; the static Normalize further down takes a
  // vector and returns the result.
  void Normalize();
  void Set(float newX, float newY, float newZ) { x = newX, y = newY, z = newZ; }
  void Scale(Vector3 scale) { x *= scale.x, y *= scale.y, z *= scale.z; }
  // "(x.x, y.y, z.z)", one decimal each.
  std::string ToString() const;
  std::int32_t GetHashCode() const;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, with length |a| |b| sin(angle), so parallel inputs give zero.
  // Swapping the arguments flips the sign. right x up is (0, 0, 1), which is forward; SignedAngle
  // and the slerp axis depend on this order.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  // Unsigned angle in degrees, 0 when either vector is (almost) zero.
  static float Angle(Vector3 from, Vector3 to);
  // The unsigned angle, negative when from x to points against axis.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // Zero when onNormal is (almost) zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // v unchanged when planeNormal is (almost) zero.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Expects a unit normal, because the formula does not divide by its squared length as Project
  // does.
  static Vector3 Reflect(Vector3 direction, Vector3 normal);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Works per component: (1, 5, 0) and (2, 3, 4) give (1, 3, 0).
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Blends the components in a straight line, so halfway between two unit directions the result is
  // shorter than 1: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0), about 0.71 long. Use Slerp to keep
  // the length.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // Direction turns on the great circle, length blends linearly; vectors
  // (almost) zero or parallel fall back to the linear blend, opposite ones
  // turn about an axis perpendicular to a.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // With t outside 0..1 the turn continues past the ends and the length is extrapolated as well,
  // from 2 and 4 to 5 at t 1.5.
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);

  constexpr Vector3& operator+=(Vector3 o) { return x += o.x, y += o.y, z += o.z, *this; }
  constexpr Vector3& operator-=(Vector3 o) { return x -= o.x, y -= o.y, z -= o.z, *this; }
  constexpr Vector3& operator*=(float d) { return x *= d, y *= d, z *= d, *this; }
  constexpr Vector3& operator/=(float d) { return x /= d, y /= d, z /= d, *this; }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  // NaN components make this false, since a comparison with NaN fails, so a vector holding NaN
  // does not even equal itself.
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < kVectorEqualitySqrThreshold; }
};

// Four plain components in which w has no special role: it counts in lengths, dot products and
// equality like the others, and nothing divides by it.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 0.00001f;

  static const Vector4 zero, one, positiveInfinity, negativeInfinity;

  constexpr Vector4() = default;
  // Omitted z and w become 0, the same result as converting from a smaller vector.
  constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  // Missing components are 0.
  constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  // z and w keep their member defaults of 0.
  constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}

  // IndexOutOfRangeException "Invalid Vector4 index!" outside 0..3.
  float operator[](int index) const;
  float& operator[](int index);

  float magnitude() const;
  // w contributes too, so a point stored with w = 1 is longer than its Vector3 part: (3, 4, 0, 1)
  // gives 26, not 25.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  Vector4 normalized() const;
  void Normalize();
  void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }
  void Scale(Vector4 scale) { x *= scale.x, y *= scale.y, z *= scale.z, w *= scale.w; }
  // "(x.x, y.y, z.z, w.w)", one decimal each.
  std::string ToString() const;
  std::int32_t GetHashCode() const;

  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b);
  // onNormal may have other lengths than 1; one that is almost zero gives zero instead of a
  // division by a vanishing square.
  static Vector4 Project(Vector4 v, Vector4 onNormal);
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static constexpr Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Blends w along with the rest. Lerp routes through here after limiting t, so a change to the
  // formula affects both.
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);

  constexpr Vector4& operator+=(Vector4 o) { return x += o.x, y += o.y, z += o.z, w += o.w, *this; }
  constexpr Vector4& operator-=(Vector4 o) { return x -= o.x, y -= o.y, z -= o.z, w -= o.w, *this; }
  constexpr Vector4& operator*=(float d) { return x *= d, y *= d, z *= d, w *= d, *this; }
  constexpr Vector4& operator/=(float d) { return x /= d, y /= d, z /= d, w /= d, *this; }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
  // Uses the same limit as the smaller vectors, now over four differences, so a gap in w alone can
  // make two vectors unequal.
  friend constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < kVectorEqualitySqrThreshold; }
};

// These bodies read members of Vector3 and Vector4 and so must come after both definitions. They
// stay in the header so that conversions can be evaluated in constant expressions.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

// inline gives the whole program one shared object per constant although many sources include the
// header; constexpr fixes the value at compile time, so other static initialisers can read it.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
// Useful as a starting value for a running minimum. Test its components rather than using ==,
// because infinity minus infinity is NaN and the comparison fails.
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
// Together with right and up this sets the axes: x to the right, y up, z forward.
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
// The counterpart for a running maximum: the first finite vector passed to Max replaces every
// component.
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace tv::platform
