#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// U+1F600, two UTF-16 units, four UTF-8 bytes.
constexpr const char* kGrin = "\xF0\x9F\x98\x80";

TEST(TextUtf16, LengthsCountUtf16Units) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length("\u00E9t\u00E9"), 3u);  // two-byte characters count once
  EXPECT_EQ(Utf16Length("\u20AC"), 1u);         // three bytes, one unit
  EXPECT_EQ(Utf16Length(std::string("a") + kGrin + "b"), 4u);
  EXPECT_EQ(ToUtf16(std::string("a") + kGrin).size(), 3u);
}

TEST(TextUtf16, SubstringAndSearchUseUtf16Indices) {
  const std::string s = std::string("a") + kGrin + "b\u00E9";
  EXPECT_EQ(Utf16Substring(s, 1, 2), kGrin);
  EXPECT_EQ(Utf16Substring(s, 3), "b\u00E9");
  EXPECT_EQ(Utf16Substring(s, 5), "");
  // Cutting through the pair keeps a replacement for the half, as a lone surrogate would show.
  EXPECT_EQ(Utf16Substring(s, 0, 2), "a\uFFFD");
  EXPECT_EQ(Utf16Substring(s, 2, 2), "\uFFFDb");
  EXPECT_EQ(Utf16IndexOf(s, "b"), 3);
  EXPECT_EQ(Utf16IndexOf(s, "\u00E9", 4), 4);
  EXPECT_EQ(Utf16IndexOf(s, "a", 1), -1);
  EXPECT_EQ(Utf16LastIndexOf("abab", "ab"), 2);
  EXPECT_EQ(Utf16CharAt(s, 1), 0xD83D);
  EXPECT_EQ(Utf16CharAt(s, 2), 0xDE00);
  EXPECT_EQ(Utf16CharAt(s, 4), 0x00E9);
  EXPECT_EQ(Utf16IndexToByteOffset(s, 3), 5u);
  EXPECT_EQ(ByteOffsetToUtf16Index(s, 5), 3u);
}

TEST(TextUtf16, OutOfRangeArgumentsUseTheClassLibraryMessages) {
  EXPECT_THROW_KIND_MSG(Utf16Substring("abc", 4), ArgumentOutOfRangeException,
                        "startIndex cannot be larger than length of string. (Parameter 'startIndex')");
  EXPECT_THROW_KIND_MSG(Utf16Substring("abc", 1, 3), ArgumentOutOfRangeException,
                        "Index and length must refer to a location within the string. (Parameter 'length')");
  EXPECT_THROW_KIND_MSG(Utf16CharAt("abc", 3), IndexOutOfRangeException, "Index was outside the bounds of the array.");
  EXPECT_THROW_KIND_MSG(
      Utf16IndexOf("abc", "a", 4), ArgumentOutOfRangeException,
      "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'startIndex')");
}

TEST(TextUtf16, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\xC3", "\uFFFD"},                             // truncated two-byte sequence
      {"\xE2\x82", "\uFFFD"},                         // truncated three-byte sequence: one replacement
      {"\xF0\x9F\x98x", "\uFFFDx"},                   // truncated four-byte sequence
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},         // encoded surrogate
      {"\xC0\xAF", "\uFFFD\uFFFD"},                   // overlong
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"a\xFF" "b", "a\uFFFD" "b"},
      {"\xEF\xBF\xBD", "\uFFFD"},  // a genuine replacement character stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SanitizeUtf8(c.in), c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(Utf16Length(c.in), Utf16Length(c.out));
    EXPECT_EQ(ToUtf8(ToUtf16(c.in)), c.out);
  }
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
  EXPECT_TRUE(IsValidUtf8(std::string("ok \uFFFD ") + kGrin));
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\uFFFD");  // lone surrogate
}

TEST(TextUtf16, WhiteSpaceIsTheUnicodeWhiteSpaceSet) {
  EXPECT_EQ(Trim("\u00A0\u3000\t x y \u2028\u202F"), "x y");
  EXPECT_EQ(TrimStart("  x "), "x ");
  EXPECT_EQ(TrimEnd("  x \r\n"), "  x");
  EXPECT_EQ(Trim("\u200Bx"), "\u200Bx");  // zero-width space is not white space
  EXPECT_TRUE(IsNullOrWhiteSpace(" \u2003\u0085"));
  EXPECT_FALSE(IsNullOrWhiteSpace(" a"));
  EXPECT_EQ(Trim("\xC3 "), "\xC3");  // ill-formed bytes are not white space and never crash
}

TEST(TextUtf16, CaseMappingIsOneToOneAndKnowsTurkish) {
  EXPECT_EQ(ToLowerInvariant("\u00C4\u00D6\u00DC \u03A3\u0391\u03A3 ABC"), "\u00E4\u00F6\u00FC \u03C3\u03B1\u03C3 abc");
  EXPECT_EQ(ToUpperInvariant("stra\u00DFe \u00E9"), "STRA\u00DFE \u00C9");  // no "SS": lengths never change
  EXPECT_EQ(ToUpperInvariant("\U00010428"), "\U00010400");                   // Deseret, outside the BMP
  EXPECT_EQ(ToLowerInvariant("\u0130I"), "\u0130i");                         // invariant leaves dotted I alone
  EXPECT_EQ(ToUpperInvariant("\u0131i"), "\u0131I");

  const Culture& tr = Culture::Get("tr-TR");
  const Culture& en = Culture::Get("en-US");
  EXPECT_EQ(ToLower("I\u0130", tr), "\u0131i");
  EXPECT_EQ(ToUpper("i\u0131", tr), "\u0130I");
  EXPECT_EQ(ToLower("I\u0130", en), "ii");
  EXPECT_EQ(ToUpper("i\u0131", en), "II");
}

TEST(TextUtf16, OrdinalComparisonFollowsUtf16Order) {
  EXPECT_LT(CompareOrdinal("a", "b"), 0);
  EXPECT_EQ(CompareOrdinal("abc", "abc"), 0);
  EXPECT_LT(CompareOrdinal("ab", "abc"), 0);
  EXPECT_LT(CompareOrdinal("B", "a"), 0);
  // U+FF21 sorts after a supplementary character in UTF-16 (its surrogates are D8xx), though
  // before it in UTF-8 byte order.
  EXPECT_GT(CompareOrdinal("\uFF21", kGrin), 0);
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("Hello \u00C9", "hELLO \u00E9"));
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("stra\u00DFe", "STRASSE"));
  EXPECT_LT(CompareOrdinalIgnoreCase("apple", "BANANA"), 0);
  EXPECT_TRUE(StartsWithOrdinalIgnoreCase("Infinity", "inf"));
  EXPECT_FALSE(StartsWithOrdinalIgnoreCase("in", "inf"));
}

}  // namespace
}  // namespace tv::platform
