/*
 * Turns maths values into JSON and back. The array helpers check kind and length first, then pass
 * each element to the scalar readers, and the Color32 and Bounds traits build on them. Bad input
 * leaves by exception. The helpers fill the caller's buffer as they go, so a throw can leave it
 * half written, while the two traits here assign their result last.
 */
#include "platform/core/maths/maths_codec.hpp"

#include <cstdint>
#include <string>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace codec {
namespace {

// Equal bounds give a single number, "4", and different ones a range, "3 to 4".
std::string CountText(std::size_t minCount, std::size_t count) {
  return minCount == count ? std::to_string(count) : std::to_string(minCount) + " to " + std::to_string(count);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" into four bytes (alpha 255 when absent).
bool ParseHex(std::string_view text, std::uint8_t* rgba) {
  // The length test comes first because the indexing below relies on it.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Set before the loop, so that a nine-character text can overwrite it on its fourth pass.
  rgba[3] = 255;
  // Seven characters give three passes and nine give four. Both lengths are odd, so the second
  // digit of a pair is always inside the text. In "#FF8000", i = 1 reads '8' and '0' and stores
  // 128.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]);
    const int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    rgba[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return true;
}

// Callers carry on as if the input were valid after this call, so it must not return. A malformed
// text is quoted back, and other kinds go to ThrowKind.
[[noreturn]] void ThrowColour(const Json& in, std::string_view what, std::string_view typeName) {
  if (in.is_string()) {
    throw JsonException("Expected " + std::string(what) + " for " + std::string(typeName) + ", found '" +
                        in.get<std::string>() + "'.");
  }
  ThrowKind(in, what, typeName);
}

}  // namespace

void ReadFloats(const Json& in, float* out, std::size_t minCount, std::size_t count, std::string_view typeName) {
  const std::string what = "an array of " + CountText(minCount, count) + " numbers";
  if (!in.is_array()) ThrowKind(in, what, typeName);
  // Checked before the first write, so out never receives more than count values.
  if (in.size() < minCount || in.size() > count) {
    throw JsonException("Expected " + what + " for " + std::string(typeName) + ", found " +
                        std::to_string(in.size()) + ".");
  }
  // Runs to the input's own size, which is why a shorter array leaves the trailing slots as the
  // caller set them.
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!in[i].is_number()) ThrowKind(in[i], what, typeName);
    out[i] = ReadSingle(in[i]);
  }
}

Json WriteFloats(const float* values, std::size_t count) {
  Json out = Json::array();
  for (std::size_t i = 0; i < count; ++i) out.push_back(WriteSingle(values[i]));
  return out;
}

void ReadInts(const Json& in, int* out, std::size_t count, std::string_view typeName) {
  const std::string what = "an array of " + std::to_string(count) + " integers";
  if (!in.is_array()) ThrowKind(in, what, typeName);
  if (in.size() != count) {
    throw JsonException("Expected " + what + " for " + std::string(typeName) + ", found " +
                        std::to_string(in.size()) + ".");
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Stricter than ReadFloats: a number stored as floating point, such as 2.0, is refused.
    if (!in[i].is_number_integer()) ThrowKind(in[i], what, typeName);
    out[i] = static_cast<int>(ReadSigned(in[i], INT32_MIN, INT32_MAX, typeName));
  }
}

Json WriteInts(const int* values, std::size_t count) {
  Json out = Json::array();
  for (std::size_t i = 0; i < count; ++i) out.push_back(values[i]);
  return out;
}

void ReadColor(const Json& in, float* rgba, std::string_view typeName) {
  constexpr std::string_view what = "an array of 3 to 4 numbers or a \"#RRGGBB(AA)\" text";
  if (in.is_string()) {
    std::uint8_t bytes[4];
    if (!ParseHex(in.get_ref<const std::string&>(), bytes)) ThrowColour(in, what, typeName);
    for (int i = 0; i < 4; ++i) rgba[i] = static_cast<float>(bytes[i]) / 255.0f;
    return;
  }
  if (!in.is_array()) ThrowColour(in, what, typeName);
  // Must come before ReadFloats, which does not touch the fourth slot when the array has three
  // numbers.
  rgba[3] = 1.0f;
  ReadFloats(in, rgba, 3, 4, typeName);
}

}  // namespace codec

void FieldTraits<Color32>::Read(const Json& in, Color32& out, CodecContext&) {
  constexpr std::string_view typeName = "Engine.Color32";
  constexpr std::string_view what = "an array of 3 to 4 bytes or a \"#RRGGBB(AA)\" text";
  std::uint8_t c[4] = {0, 0, 0, 255};
  if (in.is_string()) {
    if (!codec::ParseHex(in.get_ref<const std::string&>(), c)) codec::ThrowColour(in, what, typeName);
  } else {
    if (!in.is_array() || in.size() < 3 || in.size() > 4) codec::ThrowColour(in, what, typeName);
    for (std::size_t i = 0; i < in.size(); ++i) {
      c[i] = static_cast<std::uint8_t>(codec::ReadUnsigned(in[i], 255, typeName));
    }
  }
  out = {c[0], c[1], c[2], c[3]};
}

Json FieldTraits<Color32>::Write(const Color32& c, CodecContext&) {
  // Alpha is written even when it is 255, so a colour read from a hex text comes back as a
  // four-element array.
  const int v[4] = {c.r, c.g, c.b, c.a};
  return codec::WriteInts(v, 4);
}

void FieldTraits<Bounds>::Read(const Json& in, Bounds& out, CodecContext& ctx) {
  if (!in.is_object()) codec::ThrowKind(in, "an object with \"center\" and \"size\"", "Engine.Bounds");
  // Both keys are optional: a missing one keeps the default-constructed vector.
  Vector3 center;
  Vector3 size;
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (it.key() == "center") {
      FieldTraits<Vector3>::Read(*it, center, ctx);
    } else if (it.key() == "size") {
      FieldTraits<Vector3>::Read(*it, size, ctx);
    } else {
      // A misspelt key fails here instead of being dropped silently.
      throw JsonException("Unknown key '" + it.key() + "' in Engine.Bounds.");
    }
  }
  out = Bounds(center, size);
}

Json FieldTraits<Bounds>::Write(const Bounds& b, CodecContext& ctx) {
  Json out = Json::object();
  out["center"] = FieldTraits<Vector3>::Write(b.center, ctx);
  out["size"] = FieldTraits<Vector3>::Write(b.size(), ctx);
  return out;
}

}  // namespace tv::platform
