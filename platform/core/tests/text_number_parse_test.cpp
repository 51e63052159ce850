/*
 * Covers the parsers for doubles, floats and integers, from the lenient invariant reader to the
 * styled, culture-aware calls. Two families are held to different contracts: the Parse functions
 * throw FormatException for bad grammar and OverflowException for values out of range, while the
 * TryParse functions return false for unusable text. An invalid style is a caller's mistake and
 * throws even from TryParse. Random byte strings at the end go through the TryParse functions
 * only.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/core/errors.hpp"
#include "platform/core/text/number_parse.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

using namespace std::literals;

const Culture& Inv() { return Culture::Invariant(); }
constexpr const char* kBadFormat = "Input string was not in a correct format.";

// The save store's reader: any style, invariant symbols.
TEST(TextNumberParse, LenientInvariantDoubleTable) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string_view text;
    double value;
  };
  // Signs may lead or trail, parentheses mean negative, and a currency sign may stand on either
  // side. Group separators are not checked for position, so "1,,000" is 1000. "1e-400" is too
  // small for a double and quietly becomes 0. The sv suffix keeps the NULs, which a plain C string
  // would cut off.
  const Case ok[] = {
      {"  1,000.5  ", 1000.5},
      {"\t2.5\r\n", 2.5},
      {"1E+21", 1e21},
      {"1.0000000000000001E-05", 1e-5},
      {"0.10000000000000001", 0.1},
      {"-1234.5", -1234.5},
      {"+7", 7},
      {"7-", -7},
      {"(3)", -3},
      {"\u00A45", 5},
      {"5\u00A4", 5},
      {"1,,000", 1000},
      {".5", 0.5},
      {"5.", 5},
      {"1e-400", 0},
      {"Infinity", inf},
      {"-Infinity", -inf},
      {"  infinity ", inf},
      {"+Infinity", inf},
      {"1\0\0"sv, 1},  // trailing NULs are ignored, as the class library does
  };
  for (const auto& c : ok) {
    // -99 is no expected result, so a reader that reports success without storing anything fails
    // the comparison.
    double v = -99;
    EXPECT_TRUE(TryParseDoubleInvariant(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  for (const char* nan : {"NaN", "nan", "-NaN", "+NaN", " NaN "}) {
    double v = 0;
    EXPECT_TRUE(TryParseDoubleInvariant(nan, v)) << nan;
    EXPECT_TRUE(std::isnan(v)) << nan;
  }
  // Starts at a positive value so that the sign bit can only come from the parse. Comparing with
  // == could not tell -0 from 0.
  double negZero = 1;
  ASSERT_TRUE(TryParseDoubleInvariant("-0", negZero));
  EXPECT_TRUE(std::signbit(negZero));

  // Leniency has limits: no blank after a sign, no second sign or currency symbol, no leading
  // group separator, no unpaired parenthesis. An exponent needs digits, and after a NUL only more
  // NULs may follow. The last entry uses U+2212, which Swedish accepts as a minus but the
  // invariant symbols do not.
  const std::string_view bad[] = {"",    "abc",  " ",    "1.2.3", "- 1",  "--1",  "1e",  "e5",  "0x10",  ",1",
                       "1 000", "(3",  "3)",  "1e+",  "Infinityx", "\xFF\xFE", "1\0x"sv, "\u00A4\u00A45", "++1",
                       "1-2", "NaN NaN", "\u22121"};
  for (const std::string_view s : bad) {
    double v = 42;
    EXPECT_FALSE(TryParseDoubleInvariant(s, v)) << testing::PrintToString(std::string(s));
    EXPECT_EQ(v, 42);  // a failed parse leaves the target alone
  }
}

TEST(TextNumberParse, DoubleInCultures) {
  const Culture& de = Culture::Get("de-DE");
  EXPECT_EQ(ParseDouble("12,5", kFloatDefault, de), 12.5);
  EXPECT_EQ(ParseDouble("1.234,5", kFloatDefault, de), 1234.5);
  // Separators inside a number are dropped wherever they stand, so an English decimal point
  // silently gives a value ten times too large. The next line shows the mirror case.
  EXPECT_EQ(ParseDouble("12.5", kFloatDefault, de), 125);  // a group separator there
  EXPECT_EQ(ParseDouble("12,5", kFloatDefault, Inv()), 125);
  // The French separator is U+202F, which people rarely type, so an ordinary blank is accepted in
  // its place.
  EXPECT_EQ(ParseDouble("1 234,5", kFloatDefault, Culture::Get("fr-FR")), 1234.5);  // blank for U+202F
  const Culture& sv = Culture::Get("sv-SE");
  EXPECT_EQ(ParseDouble("\u22121,5", kFloatDefault, sv), -1.5);
  EXPECT_EQ(ParseDouble("-1,5", kFloatDefault, sv), -1.5);  // hyphen for the minus sign
  EXPECT_TRUE(std::isinf(ParseDouble("-\u221E", kFloatDefault, Culture::Get("en-US"))));
  EXPECT_EQ(ParseSingle(" 1.5 "), 1.5f);
  // Float does not allow group separators, so the comma that kFloatDefault skipped above is a
  // format error here.
  EXPECT_THROW_KIND_MSG(ParseDouble("1,5", NumberStyles::Float, Inv()), FormatException, kBadFormat);
  // Too large is an error, in contrast to too small, which the invariant reader turned into 0.
  EXPECT_THROW_KIND_MSG(ParseDouble("1e400", NumberStyles::Float, Inv()), OverflowException,
                        "Value was either too large or too small for a Double.");
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the limit must be that of
  // the target type.
  EXPECT_THROW_KIND_MSG(ParseSingle("1e39", NumberStyles::Float, Inv()), OverflowException,
                        "Value was either too large or too small for a Single.");
  EXPECT_THROW_KIND_MSG(ParseDouble(std::string(5000, '9'), NumberStyles::Float, Inv()), OverflowException,
                        "Value was either too large or too small for a Double.");
  // Many digits still round correctly: the tail beyond the kept digits decides the tie.
  const std::string tie = "9007199254740993" + std::string(900, '0') + "1";
  // The first 16 digits are 2^53 + 1, exactly halfway between two doubles, and a plain tie would
  // go to the even one, ...992. The 1 after 900 zeros lifts the value above the tie, so the answer
  // is ...994. A parser that discards far digits must still remember that one was not zero.
  EXPECT_EQ(ParseDouble(tie.substr(0, 16) + "." + tie.substr(16), NumberStyles::Float, Inv()), 9007199254740994.0);
  // The digit stands at 10^-1001 and the exponent adds 1005, giving 10^4. Neither part may be
  // judged for range before they are combined.
  EXPECT_EQ(ParseDouble("0." + std::string(1000, '0') + "1e1005", NumberStyles::Float, Inv()), 1e4);
}

TEST(TextNumberParse, Integers) {
  EXPECT_EQ(ParseInt32(" 42 "), 42);
  EXPECT_EQ(ParseInt32("+42"), 42);
  EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  // Leading zeros must not count toward overflow, however many there are.
  EXPECT_EQ(ParseInt32("0000000000000000000000012"), 12);
  EXPECT_EQ(ParseInt32("-0"), 0);
  // This is beyond 2^53, so a detour through double would return ...992.
  EXPECT_EQ(ParseInt64("-9007199254740993"), -9007199254740993);
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ParseUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  // A minus sign is accepted for an unsigned type as long as the value is zero; "-1" is an
  // overflow, not a format error.
  EXPECT_EQ(ParseUInt32("-0"), 0u);
  EXPECT_EQ(ParseInt32("1,234", NumberStyles::Number, Inv()), 1234);
  // A fraction or exponent is fine when the result is whole: 12.0 is 12 and 1.5E3 is 1500.
  EXPECT_EQ(ParseInt32("12.0", NumberStyles::Float, Inv()), 12);
  EXPECT_EQ(ParseInt32("1.5E3", NumberStyles::Float, Inv()), 1500);
  EXPECT_EQ(ParseInt32("FF", NumberStyles::HexNumber, Inv()), 255);
  // Hex digits give the bit pattern, so eight f's fill all 32 bits and read as -1 instead of
  // overflowing.
  EXPECT_EQ(ParseInt32(" ffffffff ", NumberStyles::HexNumber, Inv()), -1);
  EXPECT_EQ(ParseInt64("8000000000000000", NumberStyles::HexNumber, Inv()), std::numeric_limits<std::int64_t>::min());
  // The dot is a German group separator, but the default integer style allows no groups, so this
  // fails instead of giving 1234.
  EXPECT_THROW_KIND_MSG(ParseInt32("1.234", kIntegerDefault, Culture::Get("de-DE")), FormatException, kBadFormat);
}

TEST(TextNumberParse, IntegerFailuresCarryTheClassLibraryTexts) {
  EXPECT_THROW_KIND_MSG(ParseInt32("abc"), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(ParseInt32(""), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(ParseInt32("12.5"), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(ParseInt32("1 2"), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(ParseInt32("2147483648"), OverflowException, "Value was either too large or too small for an Int32.");
  EXPECT_THROW_KIND_MSG(ParseInt32("-2147483649"), OverflowException,
                        "Value was either too large or too small for an Int32.");
  // A fraction that is not zero is "out of range" for an integer type, as in the class library.
  EXPECT_THROW_KIND_MSG(ParseInt32("12.5", NumberStyles::Float, Inv()), OverflowException,
                        "Value was either too large or too small for an Int32.");
  EXPECT_THROW_KIND_MSG(ParseInt64("99999999999999999999"), OverflowException,
                        "Value was either too large or too small for an Int64.");
  EXPECT_THROW_KIND_MSG(ParseUInt32("-1"), OverflowException, "Value was either too large or too small for a UInt32.");
  EXPECT_THROW_KIND_MSG(ParseUInt64("18446744073709551616"), OverflowException,
                        "Value was either too large or too small for a UInt64.");
  // Nine hex digits with a leading 1 need 33 bits, one too many for the type.
  EXPECT_THROW_KIND_MSG(ParseInt32("1FFFFFFFF", NumberStyles::HexNumber, Inv()), OverflowException,
                        "Value was either too large or too small for an Int32.");
  EXPECT_THROW_KIND_MSG(ParseInt32("G", NumberStyles::HexNumber, Inv()), FormatException, kBadFormat);
  std::int64_t v = 7;
  // Failure is reported by the return value alone, and v keeps its 7.
  EXPECT_FALSE(TryParseInt64("12.5", v));
  EXPECT_FALSE(TryParseInt64("1e3", v));
  EXPECT_EQ(v, 7);
}

TEST(TextNumberParse, InvalidStylesAreArgumentErrors) {
  std::int32_t i = 0;
  double d = 0;
  // The text "1" is valid, so the exception can only come from the style check.
  EXPECT_THROW_KIND_MSG(TryParseInt32("1", static_cast<NumberStyles>(1024), Inv(), i), ArgumentException,
                        "An undefined NumberStyles value is being used. (Parameter 'style')");
  EXPECT_THROW_KIND_MSG(
      TryParseInt32("1", NumberStyles::AllowHexSpecifier | NumberStyles::AllowLeadingSign, Inv(), i), ArgumentException,
      "With the AllowHexSpecifier bit set in the enum bit field, the only other valid bits that can be combined into "
      "the enum value must be a subset of those in HexNumber. (Parameter 'style')");
  EXPECT_THROW_KIND_MSG(TryParseDouble("1", NumberStyles::HexNumber, Inv(), d), ArgumentException,
                        "The number style AllowHexSpecifier is not supported on floating point data types. (Parameter "
                        "'style')");
}

// Random bytes drawn from the characters the grammar cares about: no input may crash or hang.
TEST(TextNumberParse, RandomInputNeverCrashes) {
  // The letters can spell NaN and Infinity, and multi-byte symbols are drawn one byte at a time,
  // so broken UTF-8 is common in the input.
  const std::string alphabet = "0123456789+-.,eE() \t\u00A4\u00A0\u202F\u2212NaInfity\xFF\x80";
  std::mt19937 rng(7);
  const Culture* cultures[] = {&Inv(), &Culture::Get("de-DE"), &Culture::Get("fr-FR"), &Culture::Get("sv-SE")};
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    const int len = static_cast<int>(rng() % 24);
    for (int k = 0; k < len; ++k) s.push_back(alphabet[rng() % alphabet.size()]);
    const Culture& c = *cultures[rng() % 4];
    double d;
    float f;
    std::int32_t n;
    std::uint64_t u;
    // There is no try block on purpose: these calls must turn bad grammar and overflow into false,
    // and an exception would fail the test.
    TryParseDouble(s, NumberStyles::Any, c, d);
    TryParseSingle(s, NumberStyles::Any, c, f);
    TryParseInt32(s, NumberStyles::Any, c, n);
    TryParseUInt64(s, NumberStyles::Number, c, u);
  }
}

}  // namespace
}  // namespace tv::platform
