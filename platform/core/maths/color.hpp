// Colours: float RGBA (0..1, not clamped) and byte RGBA. Converting a float
// colour to bytes clamps to 0..1, scales by 255 and rounds half to even.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

// Declared ahead because a Color constructor takes a Color32 by reference before that type is
// defined.
struct Color32;

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // A default Color is fully transparent, whereas the three-channel constructor sets alpha to 1.
  float a = 0.0f;

  // Only declared here, since Color is still incomplete inside its own body; the values follow at
  // the end of the header.
  static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Implicit, like the conversion back to Vector4, so a colour and a 4-vector can stand in for
  // each other, with alpha in w.
  constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  // Each byte over 255.
  constexpr Color(const Color32& c);

  constexpr operator Vector4() const { return {r, g, b, a}; }

  // IndexOutOfRangeException "Invalid Color index(<i>)!" outside 0..3.
  float operator[](int index) const;
  // The reference aliases the channel itself, so it must not outlive the colour.
  float& operator[](int index);

  // Luma 0.299 r + 0.587 g + 0.114 b.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Alpha is left out: opaque black gives 0.
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
  // "RGBA(1.000, 0.000, 0.000, 1.000)".
  std::string ToString() const;

  static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Scales alpha along with the other channels: white * 0.5f has alpha 0.5 as well. To dim a
  // colour but keep it opaque, restore alpha afterwards.
  friend constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend constexpr Color operator*(float d, Color x) { return x * d; }
  friend constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
  // As 4-vectors: closer than 1e-5.
  friend constexpr bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
};

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  // Unlike Color, alpha has no default here and must be passed.
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Clamped to 0..1, times 255, rounded half to even.
  Color32(Color c);

  // IndexOutOfRangeException "Invalid Color32 index(<i>)!" outside 0..3.
  std::uint8_t operator[](int index) const;
  std::uint8_t& operator[](int index);

  // "RGBA(255, 0, 0, 255)".
  std::string ToString() const;

  // Each channel a + (b - a) * t in float, truncated.
  static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  // With t outside 0..1 a channel can leave the byte range, and it then wraps modulo 256 instead
  // of stopping at 0 or 255.
  static Color32 LerpUnclamped(Color32 x, Color32 y, float t);

  // Exact on all four bytes, with no tolerance as in Color's comparison.
  friend constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

// Placed after Color32 because it reads that type's members. Byte 255 gives exactly 1, and 51
// gives 0.2.
constexpr Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

// These need the complete Color type, and inline gives the program a single definition however
// many sources include the header.
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// Not pure red plus green: green is 235/255 and blue 4/255, so the byte form is 255, 235, 4, 255.
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
// As bytes, 0.5 * 255 = 127.5 rounds to the even 128.
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
// Equal to a default Color; it differs from black only in alpha.
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace tv::platform
