/*
 * Converts UTF-8 text to one-byte-per-unit forms and turns bytes of several Unicode encodings into
 * UTF-8. The encoders walk the text through ForEachCodePoint and decide per code point what to
 * emit. The decoder looks at the leading bytes, strips a mark if there is one and passes the rest
 * to the matching routine. Malformed input is replaced rather than reported.
 */
#include "platform/core/codec/text_bytes.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/core/text/utf16.hpp"

namespace tv::platform {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, UChar32 c) { tv::platform::AppendUtf8(out, static_cast<char32_t>(c)); }

// Calls f(codePoint) for each code point of the UTF-8 text; a malformed
// sequence arrives as a negative value.
template <class F>
void ForEachCodePoint(std::string_view utf8, F&& f) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  // ICU's macros index with int32_t, so the length has to fit in that type.
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    f(c);
  }
}

std::string DecodeUtf16(ByteView bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = bytes[i], b = bytes[i + 1];
    units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  std::string out;
  const auto length = static_cast<int32_t>(units.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // Joins a surrogate pair into one code point and returns a lone surrogate as itself, which the
    // next line replaces. Little-endian bytes 3D D8 00 DE become the units D83D DE00 and then
    // U+1F600.
    U16_NEXT(units.data(), i, length, c);
    AppendUtf8(out, U_IS_SURROGATE(c) ? kReplacement : c);
  }
  // A leftover odd byte cannot form a unit and becomes one replacement character.
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
  return out;
}

std::string DecodeUtf32(ByteView bytes, bool bigEndian) {
  std::string out;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    // The bytes are widened before shifting because a uint8_t promotes to int, where a value of
    // 0x80 or more shifted by 24 would not fit.
    const uint32_t v = bigEndian ? (uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) |
                                       (uint32_t{bytes[i + 2]} << 8) | bytes[i + 3]
                                 : (uint32_t{bytes[i + 3]} << 24) | (uint32_t{bytes[i + 2]} << 16) |
                                       (uint32_t{bytes[i + 1]} << 8) | bytes[i];
    const bool valid = v <= 0x10FFFF && !U_IS_SURROGATE(v);
    AppendUtf8(out, valid ? static_cast<UChar32>(v) : kReplacement);
  }
  if (bytes.size() % 4 != 0) AppendUtf8(out, kReplacement);
  return out;
}

bool StartsWith(ByteView bytes, std::initializer_list<uint8_t> prefix) {
  if (bytes.size() < prefix.size()) return false;
  size_t i = 0;
  for (auto b : prefix)
    if (bytes[i++] != b) return false;
  return true;
}

}  // namespace

std::string AsciiBytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](UChar32 c) {
    if (c >= 0 && c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Malformed input arrives negative and takes the single "?" branch.
      out.append(c > 0xFFFF ? "??" : "?");
    }
  });
  return out;
}

Bytes Utf16LowBytes(std::string_view utf8) {
  Bytes out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](UChar32 c) {
    if (c < 0) c = kReplacement;
    if (c > 0xFFFF) {
      // U+1F600 has the units D83D and DE00, so it gives the bytes 3D and 00.
      out.push_back(static_cast<uint8_t>(U16_LEAD(c) & 0xFF));
      out.push_back(static_cast<uint8_t>(U16_TRAIL(c) & 0xFF));
    } else {
      out.push_back(static_cast<uint8_t>(c & 0xFF));
    }
  });
  return out;
}

std::string DecodeTextDetectingBom(ByteView bytes) {
  // UTF-32 LE must be tested before UTF-16 LE, because its mark FF FE 00 00 begins with the UTF-16
  // mark FF FE.
  if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(bytes.subspan(4), false);
  if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(bytes.subspan(4), true);
  if (StartsWith(bytes, {0xFF, 0xFE})) return DecodeUtf16(bytes.subspan(2), false);
  if (StartsWith(bytes, {0xFE, 0xFF})) return DecodeUtf16(bytes.subspan(2), true);
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) bytes = bytes.subspan(3);
  return SanitizeUtf8(AsChars(bytes));
}

}  // namespace tv::platform
