// Text is held as UTF-8 std::string; operations that count or index characters work in
// UTF-16 code units so lengths, indices and case mapping agree with the class library the
// game logic was written against (an astral character such as an emoji counts as two).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv::platform {

class Culture;

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One decoding step: the code point at the front of `s` and the bytes it took. Ill-formed
// input yields U+FFFD for each maximal ill-formed subpart, as the class library's decoder does.
struct Utf8Step {
  char32_t codePoint;
  std::size_t length;
};
Utf8Step DecodeUtf8(std::string_view s) noexcept;

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// Whether `s` is well-formed UTF-8, and a copy with every ill-formed part replaced.
bool IsValidUtf8(std::string_view s) noexcept;
std::string SanitizeUtf8(std::string_view s);

// Conversions. Lone surrogates in UTF-16 become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Length in UTF-16 code units (the C# string Length).
std::size_t Utf16Length(std::string_view s) noexcept;

// Byte offset of UTF-16 index `index` (clamped to the end). An index that falls between the
// two halves of a surrogate pair maps to the start of that character.
std::size_t Utf16IndexToByteOffset(std::string_view s, std::size_t index) noexcept;
// UTF-16 index of byte offset `offset` (clamped; an offset inside a character counts it whole).
std::size_t ByteOffsetToUtf16Index(std::string_view s, std::size_t offset) noexcept;

// C# Substring by UTF-16 units. Raises ArgumentOutOfRangeException with the class library's
// messages when the range is outside the text. A cut through a surrogate pair leaves U+FFFD
// for the half that was kept.
std::string Utf16Substring(std::string_view s, std::size_t startIndex);
std::string Utf16Substring(std::string_view s, std::size_t startIndex, std::size_t length);

// The UTF-16 code unit at `index` (IndexOutOfRangeException past the end).
char16_t Utf16CharAt(std::string_view s, std::size_t index);

// Ordinal search; the result is a UTF-16 index, or -1.
std::ptrdiff_t Utf16IndexOf(std::string_view s, std::string_view value, std::size_t startIndex = 0);
std::ptrdiff_t Utf16LastIndexOf(std::string_view s, std::string_view value);

// White space as char.IsWhiteSpace: the Unicode White_Space property.
bool IsWhiteSpace(char32_t cp) noexcept;
std::string_view Trim(std::string_view s) noexcept;
std::string_view TrimStart(std::string_view s) noexcept;
std::string_view TrimEnd(std::string_view s) noexcept;
bool IsNullOrWhiteSpace(std::string_view s) noexcept;

// Simple (one-to-one) case mapping per character, as the class library does it: lengths in
// UTF-16 units never change. The invariant form leaves U+0130 and U+0131 alone; culture forms
// apply the Turkish and Azeri dotted/dotless i rules.
std::string ToLowerInvariant(std::string_view s);
std::string ToUpperInvariant(std::string_view s);
std::string ToLower(std::string_view s, const Culture& culture);
std::string ToUpper(std::string_view s, const Culture& culture);

// Ordinal comparison in UTF-16 code-unit order (negative, zero or positive).
int CompareOrdinal(std::string_view a, std::string_view b) noexcept;
// Ordinal comparison after invariant upper-casing of each character.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept;
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept;
bool StartsWithOrdinalIgnoreCase(std::string_view s, std::string_view prefix) noexcept;

}  // namespace tv::platform
