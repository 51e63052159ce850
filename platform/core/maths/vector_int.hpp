// Integer vectors. Arithmetic wraps on overflow as unchecked 32-bit integer
// arithmetic does; == is exact.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

namespace detail {
// Signed overflow is undefined in C++ and is rejected in constant expressions, so the sum is taken
// modulo 2^32 as unsigned and converted back. 2147483647 + 1 gives -2147483648.
constexpr int WrapAdd(int a, int b) { return int(std::uint32_t(a) + std::uint32_t(b)); }
constexpr int WrapSub(int a, int b) { return int(std::uint32_t(a) - std::uint32_t(b)); }
// The low 32 bits of a product are the same for signed and unsigned operands, so negative inputs
// work too: -3 * 4 gives -12, while 65536 * 65536 wraps to 0.
constexpr int WrapMul(int a, int b) { return int(std::uint32_t(a) * std::uint32_t(b)); }
// DivideByZeroException for 0, OverflowException for the smallest int by -1.
int CheckedDiv(int a, int b);
}  // namespace detail

struct Vector2Int {
  int x = 0;
  int y = 0;

  // Only declared here, because a constexpr object of the class cannot be defined while the class
  // is still incomplete; the definitions follow both structs.
  static const Vector2Int zero, one, up, down, left, right;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

  // IndexOutOfRangeException "Invalid Vector2Int index addressed: <i>!".
  int operator[](int index) const;
  // Gives a reference into the vector, so v[1] = 5 writes y; the reference lasts no longer than
  // the vector.
  int& operator[](int index);

  float magnitude() const;
  // Wraps like the other integer arithmetic and stays exact while the sum fits in an int: (3, 4)
  // gives 25.
  constexpr int sqrMagnitude() const { return detail::WrapAdd(detail::WrapMul(x, x), detail::WrapMul(y, y)); }
  void Set(int newX, int newY) { x = newX, y = newY; }
  void Clamp(Vector2Int min, Vector2Int max);
  // "(x, y)".
  std::string ToString() const;

  static float Distance(Vector2Int a, Vector2Int b);
  // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) {
    return {detail::WrapMul(a.x, b.x), detail::WrapMul(a.y, b.y)};
  }
  static Vector2Int FloorToInt(Vector2 v);
  static Vector2Int CeilToInt(Vector2 v);
  static Vector2Int RoundToInt(Vector2 v);

  // Implicit, so an integer vector can be passed where a Vector2 is expected. A float holds every
  // integer exactly only up to 16777216 in size; 16777217 becomes 16777216.
  constexpr operator Vector2() const { return {float(x), float(y)}; }

  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
    return {detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y)};
  }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
    return {detail::WrapSub(a.x, b.x), detail::WrapSub(a.y, b.y)};
  }
  // Subtracting from 0 through WrapSub keeps the smallest int defined: its negation wraps back to
  // itself.
  friend constexpr Vector2Int operator-(Vector2Int a) { return {detail::WrapSub(0, a.x), detail::WrapSub(0, a.y)}; }
  friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return Scale(a, b); }
  friend constexpr Vector2Int operator*(Vector2Int a, int d) { return {detail::WrapMul(a.x, d), detail::WrapMul(a.y, d)}; }
  friend constexpr Vector2Int operator*(int d, Vector2Int a) { return a * d; }
  // Not constexpr, unlike the other operators, because CheckedDiv is defined in the source file.
  // Each component truncates toward zero, so (-7, 7) / 2 is (-3, 3), and an exception from either
  // component leaves no result.
  friend Vector2Int operator/(Vector2Int a, int d) { return {detail::CheckedDiv(a.x, d), detail::CheckedDiv(a.y, d)}; }
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  static const Vector3Int zero, one, up, down, left, right, forward, back;

  constexpr Vector3Int() = default;
  // The default for z lets a vector be built from x and y alone, lying in the z = 0 plane.
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

  // IndexOutOfRangeException "Invalid Vector3Int index addressed: <i>!".
  int operator[](int index) const;
  int& operator[](int index);

  float magnitude() const;
  constexpr int sqrMagnitude() const {
    // The order of the additions does not affect the result, since wrapping addition is
    // associative.
    return detail::WrapAdd(detail::WrapAdd(detail::WrapMul(x, x), detail::WrapMul(y, y)), detail::WrapMul(z, z));
  }
  void Set(int newX, int newY, int newZ) { x = newX, y = newY, z = newZ; }
  void Clamp(Vector3Int min, Vector3Int max);
  // "(x, y, z)".
  std::string ToString() const;

  static float Distance(Vector3Int a, Vector3Int b);
  static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) {
    return {detail::WrapMul(a.x, b.x), detail::WrapMul(a.y, b.y), detail::WrapMul(a.z, b.z)};
  }
  static Vector3Int FloorToInt(Vector3 v);
  static Vector3Int CeilToInt(Vector3 v);
  static Vector3Int RoundToInt(Vector3 v);

  // Rounds large components in the same way as the Vector2 conversion of Vector2Int.
  constexpr operator Vector3() const { return {float(x), float(y), float(z)}; }

  friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
    return {detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y), detail::WrapAdd(a.z, b.z)};
  }
  friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
    return {detail::WrapSub(a.x, b.x), detail::WrapSub(a.y, b.y), detail::WrapSub(a.z, b.z)};
  }
  // A default-built vector is all zeros, so this is 0 - a per component with the same wrapping as
  // binary minus.
  friend constexpr Vector3Int operator-(Vector3Int a) { return Vector3Int() - a; }
  friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) { return Scale(a, b); }
  friend constexpr Vector3Int operator*(Vector3Int a, int d) {
    return {detail::WrapMul(a.x, d), detail::WrapMul(a.y, d), detail::WrapMul(a.z, d)};
  }
  friend constexpr Vector3Int operator*(int d, Vector3Int a) { return a * d; }
  friend Vector3Int operator/(Vector3Int a, int d) {
    // The divisor is checked again for each component because the overflow case depends on the
    // dividend: (4, -2147483648, 0) / -1 throws on account of y alone.
    return {detail::CheckedDiv(a.x, d), detail::CheckedDiv(a.y, d), detail::CheckedDiv(a.z, d)};
  }
  friend constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Being inline, these definitions can sit in a header included by many sources and still name one
// object each; being constexpr, they need no start-up code and can be read by other static
// initialisers.
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

}  // namespace tv::platform
