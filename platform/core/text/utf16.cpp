/*
 * Lets text stored as UTF-8 be measured, cut, searched, trimmed, case-mapped and compared as if it
 * were a sequence of UTF-16 code units. DecodeUtf8 turns bytes into code points and decides how
 * ill-formed input is split into U+FFFD replacements; most other functions reach it through
 * ForEachCodePoint, and the comparisons call it directly. Text is written back through AppendUtf8,
 * which cannot emit an unencodable value. Positions are not cached, so an index lookup walks from
 * the start of the string and a loop over indexes costs quadratic time.
 */
#include "platform/core/text/utf16.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"

namespace tv::platform {

// Decodes the character at the front of `s`. The length is 0 only for empty input, so a loop that
// checks for the end first moves forward on each step. For ill-formed input the length covers just
// the bytes accepted before the fault, or the single byte that cannot start a character.
Utf8Step DecodeUtf8(std::string_view s) noexcept {
  if (s.empty()) return {kReplacementCharacter, 0};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only start overlong forms of ASCII, so they fall through to the last branch
  // together with stray continuation bytes and F5 to FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    // After E0, a second byte below A0 would encode a value under 0x800, which has a shorter form.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    // After F0, a second byte below 90 would be an overlong form of a value under 0x10000; after
    // F4, one above 8F would pass U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementCharacter, 1};
  }
  std::size_t i = 1;
  for (int k = 0; k < need; ++k, ++i) {
    if (i >= s.size()) return {kReplacementCharacter, i};
    const auto b = static_cast<unsigned char>(s[i]);
    const unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
    // The offending byte is not consumed, so it is decoded afresh: E2 82 41 yields U+FFFD with
    // length 2, then 'A'.
    if (b < l || b > h) return {kReplacementCharacter, i};
    // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, i};
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF have no UTF-8 form; replacing them first keeps the output
  // well-formed for any argument.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// Walks `s` one character at a time; `fn(codePoint, byteOffset, byteLength)` returns false to stop.
// A replacement produced by ill-formed input is reported as U+FFFD.
template <class Fn>
void ForEachCodePoint(std::string_view s, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto b = static_cast<unsigned char>(s[pos]);
    Utf8Step step = b < 0x80 ? Utf8Step{b, 1} : DecodeUtf8(s.substr(pos));
    if (!fn(step.codePoint, pos, step.length)) return;
    pos += step.length;
  }
}

constexpr std::size_t Utf16Units(char32_t cp) noexcept { return cp >= 0x10000 ? 2 : 1; }

}  // namespace

bool IsValidUtf8(std::string_view s) noexcept {
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Utf8Step step = DecodeUtf8(s.substr(pos));
    // A genuine U+FFFD takes three bytes; a replacement for bad input never does with EF BF BD.
    if (step.codePoint == kReplacementCharacter && s.substr(pos, 3) != "\xEF\xBF\xBD") return false;
    pos += step.length;
  }
  return true;
}

// Well-formed text comes back unchanged. A bad sequence becomes the three bytes of U+FFFD, so the
// result can outgrow the reserved size.
std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachCodePoint(s, [&](char32_t cp, std::size_t, std::size_t) {
    AppendUtf8(out, cp);
    return true;
  });
  return out;
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  // The byte count is an upper bound for the units: one to three bytes give one unit, four bytes
  // give two.
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose top ten bits give D83D and low ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    return true;
  });
  return out;
}

std::string ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate is joined only with a low surrogate right after it, and the extra increment
    // then skips that second unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

std::size_t Utf16Length(std::string_view s) noexcept {
  std::size_t n = 0;
  ForEachCodePoint(s, [&](char32_t cp, std::size_t, std::size_t) {
    n += Utf16Units(cp);
    return true;
  });
  return n;
}

// An index at or past the end gives s.size(). An index on the second half of a surrogate pair
// gives the first byte of that character: in "a", U+1F600, "b", index 2 maps to byte 1 and index 3
// to byte 5.
std::size_t Utf16IndexToByteOffset(std::string_view s, std::size_t index) noexcept {
  std::size_t units = 0, result = s.size();
  ForEachCodePoint(s, [&](char32_t cp, std::size_t offset, std::size_t) {
    const std::size_t next = units + Utf16Units(cp);
    if (index < next) {
      result = offset;
      return false;
    }
    units = next;
    return true;
  });
  return result;
}

// Sums the units of characters that start before `offset`, so an offset inside a character counts
// that character in full.
std::size_t ByteOffsetToUtf16Index(std::string_view s, std::size_t offset) noexcept {
  std::size_t units = 0;
  ForEachCodePoint(s, [&](char32_t cp, std::size_t at, std::size_t) {
    if (at >= offset) return false;
    units += Utf16Units(cp);
    return true;
  });
  return units;
}

std::string Utf16Substring(std::string_view s, std::size_t startIndex) {
  const std::size_t length = Utf16Length(s);
  if (startIndex > length)
    throw ArgumentOutOfRangeException("startIndex cannot be larger than length of string. (Parameter 'startIndex')",
                                      "startIndex");
  return Utf16Substring(s, startIndex, length - startIndex);
}

std::string Utf16Substring(std::string_view s, std::size_t startIndex, std::size_t length) {
  const std::size_t total = Utf16Length(s);
  if (startIndex > total)
    throw ArgumentOutOfRangeException("startIndex cannot be larger than length of string. (Parameter 'startIndex')",
                                      "startIndex");
  // Compared by subtraction because startIndex + length could wrap; the check above guarantees
  // that total - startIndex does not.
  if (length > total - startIndex)
    throw ArgumentOutOfRangeException("Index and length must refer to a location within the string. (Parameter 'length')",
                                      "length");
  const std::size_t end = startIndex + length;
  std::string out;
  std::size_t units = 0;
  ForEachCodePoint(s, [&](char32_t cp, std::size_t offset, std::size_t len) {
    if (units >= end) return false;
    const std::size_t next = units + Utf16Units(cp);
    if (next > startIndex) {
      // A character wholly inside the range is copied, with ill-formed bytes written as U+FFFD.
      // One cut by either edge becomes U+FFFD: from "a", U+1F600, "b", start 2 and length 2 give
      // U+FFFD and "b".
      if (units >= startIndex && next <= end)
        out.append(cp == kReplacementCharacter ? std::string_view("\xEF\xBF\xBD") : s.substr(offset, len));
      else
        AppendUtf8(out, kReplacementCharacter);  // half of a surrogate pair
    }
    units = next;
    return true;
  });
  return out;
}

// Can return one half of a surrogate pair, as indexing UTF-16 text would; ill-formed input reads
// as U+FFFD.
char16_t Utf16CharAt(std::string_view s, std::size_t index) {
  std::size_t units = 0;
  char16_t result = 0;
  bool found = false;
  ForEachCodePoint(s, [&](char32_t cp, std::size_t, std::size_t) {
    if (cp < 0x10000) {
      if (units == index) {
        result = static_cast<char16_t>(cp);
        found = true;
        return false;
      }
      ++units;
    } else {
      const char32_t v = cp - 0x10000;
      if (units == index || units + 1 == index) {
        result = static_cast<char16_t>(units == index ? 0xD800 + (v >> 10) : 0xDC00 + (v & 0x3FF));
        found = true;
        return false;
      }
      units += 2;
    }
    return true;
  });
  if (!found) throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  return result;
}

std::ptrdiff_t Utf16IndexOf(std::string_view s, std::string_view value, std::size_t startIndex) {
  // A start equal to the length is accepted; from there only an empty `value` can match.
  if (startIndex > Utf16Length(s))
    throw ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'startIndex')",
        "startIndex");
  const std::size_t from = Utf16IndexToByteOffset(s, startIndex);
  // Both texts are searched in their UTF-8 form: a well-formed match is a match of code units too.
  const std::size_t at = s.find(value, from);
  if (at == std::string_view::npos) return -1;
  return static_cast<std::ptrdiff_t>(ByteOffsetToUtf16Index(s, at));
}

// An empty `value` matches at the end, so the result is then the length of `s` in units.
std::ptrdiff_t Utf16LastIndexOf(std::string_view s, std::string_view value) {
  const std::size_t at = s.rfind(value);
  if (at == std::string_view::npos) return -1;
  return static_cast<std::ptrdiff_t>(ByteOffsetToUtf16Index(s, at));
}

bool IsWhiteSpace(char32_t cp) noexcept {
  if (cp <= 0xFF) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0;
  return cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

std::string_view TrimStart(std::string_view s) noexcept {
  // Stays at the end if no other character is found, so all-white text gives an empty view. The
  // returned view points into the caller's text and must not outlive it.
  std::size_t start = s.size();
  ForEachCodePoint(s, [&](char32_t cp, std::size_t offset, std::size_t) {
    if (IsWhiteSpace(cp)) return true;
    start = offset;
    return false;
  });
  return s.substr(start);
}

std::string_view TrimEnd(std::string_view s) noexcept {
  // Decoding runs forward only, so the whole text is walked and `end` is left just after the last
  // character that is not white space.
  std::size_t end = 0;
  ForEachCodePoint(s, [&](char32_t cp, std::size_t offset, std::size_t len) {
    if (!IsWhiteSpace(cp)) end = offset + len;
    return true;
  });
  return s.substr(0, end);
}

std::string_view Trim(std::string_view s) noexcept { return TrimEnd(TrimStart(s)); }

bool IsNullOrWhiteSpace(std::string_view s) noexcept { return TrimStart(s).empty(); }

namespace {

// The rules differ only around dotted and dotless i. Invariant leaves U+0130 and U+0131 alone,
// Culture maps them to plain 'i' and 'I', and Turkish also pairs 'I' with U+0131 and 'i' with
// U+0130.
enum class CaseRules { Invariant, Culture, Turkish };

char32_t LowerOne(char32_t cp, CaseRules rules) {
  if (cp < 0x80) {
    if (rules == CaseRules::Turkish && cp == 'I') return 0x0131;
    return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  }
  if (cp == 0x0130) return rules == CaseRules::Invariant ? cp : U'i';
  // ICU's simple mapping gives one code point for one, with no expansions or context rules.
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
}

char32_t UpperOne(char32_t cp, CaseRules rules) {
  if (cp < 0x80) {
    if (rules == CaseRules::Turkish && cp == 'i') return 0x0130;
    return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  }
  if (cp == 0x0131) return rules == CaseRules::Invariant ? cp : U'I';
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
}

// Keeps the UTF-16 length, but the byte length may change: Turkish upper-casing turns the one-byte
// 'i' into the two-byte U+0130. Byte offsets into `s` therefore do not carry over to the result.
template <class Map>
std::string MapCase(std::string_view s, Map&& map) {
  std::string out;
  out.reserve(s.size());
  ForEachCodePoint(s, [&](char32_t cp, std::size_t, std::size_t) {
    char32_t m = map(cp);
    // The class library maps UTF-16 units one to one; never let a mapping change the unit count.
    if (Utf16Units(m) != Utf16Units(cp)) m = cp;
    AppendUtf8(out, m);
    return true;
  });
  return out;
}

CaseRules RulesOf(const Culture& culture) {
  if (culture.IsInvariant()) return CaseRules::Invariant;
  return culture.UsesTurkishCasing() ? CaseRules::Turkish : CaseRules::Culture;
}

}  // namespace

std::string ToLowerInvariant(std::string_view s) {
  return MapCase(s, [](char32_t c) { return LowerOne(c, CaseRules::Invariant); });
}
std::string ToUpperInvariant(std::string_view s) {
  return MapCase(s, [](char32_t c) { return UpperOne(c, CaseRules::Invariant); });
}
std::string ToLower(std::string_view s, const Culture& culture) {
  const CaseRules r = RulesOf(culture);
  return MapCase(s, [r](char32_t c) { return LowerOne(c, r); });
}
std::string ToUpper(std::string_view s, const Culture& culture) {
  const CaseRules r = RulesOf(culture);
  return MapCase(s, [r](char32_t c) { return UpperOne(c, r); });
}

namespace {

// Code points compared in UTF-16 order: supplementary characters (surrogates D800-DFFF)
// sort below U+E000..U+FFFF.
constexpr std::uint32_t Utf16OrderKey(char32_t cp) noexcept {
  // Yields the high surrogate: U+1F600 gets D83D and so sorts before U+FF5E, although its code
  // point is larger.
  if (cp >= 0x10000) return 0xD800 + ((cp - 0x10000) >> 10);
  return cp;
}

// Compares folded characters and returns -1, 0 or 1. The two offsets advance separately because
// characters that fold alike can differ in byte length, such as 's' and the two-byte U+017F, which
// both upper-case to 'S'.
template <class Fold>
int CompareBy(std::string_view a, std::string_view b, Fold&& fold) noexcept {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Utf8Step x = DecodeUtf8(a.substr(i));
    const Utf8Step y = DecodeUtf8(b.substr(j));
    const char32_t cx = fold(x.codePoint), cy = fold(y.codePoint);
    if (cx != cy) {
      const std::uint32_t kx = Utf16OrderKey(cx), ky = Utf16OrderKey(cy);
      if (kx != ky) return kx < ky ? -1 : 1;
      // Same high surrogate: the low surrogates order like the code points.
      return cx < cy ? -1 : 1;
    }
    i += x.length;
    j += y.length;
  }
  // One text is now used up without a difference, so the one with characters left is the greater.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

// Ill-formed bytes compare as U+FFFD, so a result of 0 does not prove that the bytes are
// identical.
int CompareOrdinal(std::string_view a, std::string_view b) noexcept {
  return CompareBy(a, b, [](char32_t c) { return c; });
}

// Folding to upper rather than lower case affects the order: '_' (5F) sorts after 'a', which is
// compared as 'A' (41).
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept {
  return CompareBy(a, b, [](char32_t c) { return UpperOne(c, CaseRules::Invariant); });
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept {
  return CompareOrdinalIgnoreCase(a, b) == 0;
}

// Matches character by character, since a matching prefix may take a different number of bytes in
// `s`. An empty prefix matches any text.
bool StartsWithOrdinalIgnoreCase(std::string_view s, std::string_view prefix) noexcept {
  std::size_t i = 0, j = 0;
  while (j < prefix.size()) {
    if (i >= s.size()) return false;
    const Utf8Step x = DecodeUtf8(s.substr(i));
    const Utf8Step y = DecodeUtf8(prefix.substr(j));
    if (UpperOne(x.codePoint, CaseRules::Invariant) != UpperOne(y.codePoint, CaseRules::Invariant)) return false;
    i += x.length;
    j += y.length;
  }
  return true;
}

}  // namespace tv::platform
