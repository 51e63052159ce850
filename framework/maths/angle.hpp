// An angle that always travels in radians. Values are kept as given: nothing
// wraps them into one turn, so 720 degrees stays two turns and interpolation
// runs along the numbers, never round the shorter way. Degrees convert with the
// single-precision factors pi/180 = 0.017453292 and 180/pi = 57.29578.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class Normal;

struct Angle {
  TV_REFLECTABLE(Angle);

 public:
  float radians = 0.0f;

  static const Angle zero, degrees0, degrees90, degrees180, degrees270, degrees360;
  static const Angle radians0, radiansPiOver2, radiansPi, radians3PiOver2, radians2Pi;

  constexpr Angle() = default;
  constexpr explicit Angle(float radians_) : radians(radians_) {}

  static constexpr Angle FromRadians(float radians) { return Angle(radians); }
  static constexpr Angle FromDegrees(float degrees) { return Angle(degrees * platform::Mathf::Deg2Rad); }
  constexpr float ToRadians() const { return radians; }
  constexpr float ToDegrees() const { return radians * platform::Mathf::Rad2Deg; }

  Angle Abs() const { return Angle(platform::Mathf::Abs(radians)); }
  constexpr Angle Clamp(Angle min, Angle max) const {
    return Angle(platform::Mathf::Clamp(radians, min.radians, max.radians));
  }
  // The ratio to `unit`, clamped to [-1, 1] when asked.
  constexpr float Normalise(Angle unit, bool clamp) const {
    const float ratio = radians / unit.radians;
    return clamp ? platform::Mathf::Clamp(ratio, -1.0f, 1.0f) : ratio;
  }

  static constexpr Angle Lerp(Angle from, Angle to, float t) {
    return LerpUnclamped(from, to, platform::Mathf::Clamp01(t));
  }
  static constexpr Angle LerpUnclamped(Angle from, Angle to, float t) {
    return Angle(from.radians + (to.radians - from.radians) * t);
  }

  float Cos() const { return platform::Mathf::Cos(radians); }
  float Sin() const { return platform::Mathf::Sin(radians); }
  float Tan() const { return platform::Mathf::Tan(radians); }
  // Arguments are not clamped: outside [-1, 1] the angle is not a number.
  static Angle Acos(float value) { return Angle(platform::Mathf::Acos(value)); }
  static Angle Asin(float value) { return Angle(platform::Mathf::Asin(value)); }
  static Angle Atan(float value) { return Angle(platform::Mathf::Atan(value)); }
  static Angle Atan(float y, float x) { return Angle(platform::Mathf::Atan2(y, x)); }

  static Angle CalculateAngleBetween(const Normal& normal1, const Normal& normal2);
  // The 2-D vector is taken as (x, y, 0); both are normalised first.
  static Angle CalculateAngleBetween(platform::Vector3 vector1, platform::Vector2 vector2);

  // Only another boxed Angle of the same radian value is equal.
  bool Equals(const platform::Boxed& other) const;
  std::int32_t GetHashCode() const;
  // The degrees in the current culture's "N1" form, then "°": "90.0°".
  std::string ToString() const;

  friend constexpr bool operator==(Angle a, Angle b) { return a.radians == b.radians; }
  friend constexpr bool operator!=(Angle a, Angle b) { return a.radians != b.radians; }
  friend constexpr bool operator<(Angle a, Angle b) { return a.radians < b.radians; }
  friend constexpr bool operator<=(Angle a, Angle b) { return a.radians <= b.radians; }
  friend constexpr bool operator>(Angle a, Angle b) { return a.radians > b.radians; }
  friend constexpr bool operator>=(Angle a, Angle b) { return a.radians >= b.radians; }
  friend constexpr Angle operator*(Angle a, float scale) { return Angle(a.radians * scale); }
  friend constexpr Angle operator/(Angle a, float scale) { return Angle(a.radians / scale); }
  friend constexpr float operator/(Angle a, Angle b) { return a.radians / b.radians; }
  friend constexpr Angle operator+(Angle a, Angle b) { return Angle(a.radians + b.radians); }
  friend constexpr Angle operator-(Angle a, Angle b) { return Angle(a.radians - b.radians); }
  friend constexpr Angle operator-(Angle a) { return Angle(-a.radians); }
};

inline constexpr Angle Angle::zero{0.0f};
inline constexpr Angle Angle::degrees0{0.0f};
inline constexpr Angle Angle::degrees90{1.5707964f};
inline constexpr Angle Angle::degrees180{3.1415927f};
inline constexpr Angle Angle::degrees270{4.712389f};
inline constexpr Angle Angle::degrees360{6.2831855f};
inline constexpr Angle Angle::radians0{0.0f};
inline constexpr Angle Angle::radiansPiOver2{1.5707964f};
inline constexpr Angle Angle::radiansPi{3.1415927f};
inline constexpr Angle Angle::radians3PiOver2{4.712389f};
inline constexpr Angle Angle::radians2Pi{6.2831855f};

// Rotations about the three axes.
struct EulerAngles {
  TV_REFLECTABLE(EulerAngles);

 public:
  Angle x;
  Angle y;
  Angle z;

  static const EulerAngles zero;

  constexpr EulerAngles() = default;
  constexpr EulerAngles(Angle x_, Angle y_, Angle z_) : x(x_), y(y_), z(z_) {}
  // Degrees when `degrees` is set, radians otherwise.
  constexpr EulerAngles(float x_, float y_, float z_, bool degrees)
      : x(degrees ? Angle::FromDegrees(x_) : Angle(x_)),
        y(degrees ? Angle::FromDegrees(y_) : Angle(y_)),
        z(degrees ? Angle::FromDegrees(z_) : Angle(z_)) {}

  static constexpr EulerAngles FromAngles(Angle x, Angle y, Angle z) { return {x, y, z}; }
  static constexpr EulerAngles FromRadians(platform::Vector3 radians) {
    return FromRadians(radians.x, radians.y, radians.z);
  }
  static constexpr EulerAngles FromRadians(float x, float y, float z) { return {x, y, z, false}; }
  static constexpr EulerAngles FromDegrees(platform::Vector3 degrees) {
    return FromDegrees(degrees.x, degrees.y, degrees.z);
  }
  static constexpr EulerAngles FromDegrees(float x, float y, float z) { return {x, y, z, true}; }

  constexpr platform::Vector3 ToRadians() const { return {x.radians, y.radians, z.radians}; }
  constexpr platform::Vector3 ToDegrees() const { return {x.ToDegrees(), y.ToDegrees(), z.ToDegrees()}; }
  // The engine's rotation from these angles in degrees.
  platform::Quaternion ToQuaternion() const;

  // "{" x ", " y ", " z "}", each angle in its own text form.
  std::string ToString() const;

  friend constexpr EulerAngles operator*(EulerAngles e, float scale) { return {e.x * scale, e.y * scale, e.z * scale}; }
  friend constexpr EulerAngles operator/(EulerAngles e, float scale) { return {e.x / scale, e.y / scale, e.z / scale}; }
  friend constexpr EulerAngles operator+(EulerAngles a, EulerAngles b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr EulerAngles operator-(EulerAngles a, EulerAngles b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
};

inline constexpr EulerAngles EulerAngles::zero{};

}  // namespace tv::framework
