/*
 * Implements checked channel access, text forms and the conversions into bytes for both colour
 * types. Converting a float colour clamps and rounds each channel, while the byte blend truncates
 * and wraps, so the two must not be swapped for each other.
 */
#include "platform/core/maths/color.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {

namespace {

std::uint8_t ToByte(float channel) { return std::uint8_t(Mathf::Round(Mathf::Clamp01(channel) * 255.0f)); }

std::uint8_t LerpByte(std::uint8_t x, std::uint8_t y, float t) {
  // The difference is taken in int so that a falling channel steps down: 200 to 100 at 0.5 gives
  // 200 - 50 = 150.
  float v = float(x) + float(int(y) - int(x)) * t;
  // Unclamped blends may leave the byte range; wrap as a byte cast of the int would.
  if (!std::isfinite(v)) return 0;
  // The clamp keeps the value within int range, and the last cast keeps the low eight bits: 0 to
  // 255 at t = 2 gives 510, stored as 254.
  return std::uint8_t(std::uint32_t(std::int64_t(Mathf::Clamp(v, -2147483648.0f, 2147483520.0f))));
}

[[noreturn]] void ThrowBadColorIndex(const char* type, int index) {
  throw IndexOutOfRangeException(std::string("Invalid ") + type + " index(" + std::to_string(index) + ")!");
}

}  // namespace

// Shares the switch of the non-const overload; the reference is only read here, so a const colour
// is never written.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: ThrowBadColorIndex("Color", index);
  }
}

std::string Color::ToString() const {
  using detail::FormatFixed;
  return "RGBA(" + FormatFixed(r, 3) + ", " + FormatFixed(g, 3) + ", " + FormatFixed(b, 3) + ", " +
         FormatFixed(a, 3) + ")";
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::uint8_t Color32::operator[](int index) const { return const_cast<Color32&>(*this)[index]; }

std::uint8_t& Color32::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: ThrowBadColorIndex("Color32", index);
  }
}

std::string Color32::ToString() const {
  return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
         std::to_string(a) + ")";
}

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
  return Color32(LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t));
}

}  // namespace tv::platform
