/*
 * Pins down the text that FormatNumber and the G17 writer produce for doubles, floats and
 * integers. Table-driven tests run one value through several cultures and compare with literal
 * strings, covering standard specifiers first and custom patterns afterwards. The G17 tests also
 * send the text back through the parsers, because stored numbers must survive the trip bit for
 * bit. Invalid specifiers must raise FormatException, and a seeded random test checks that no
 * other exception type comes out. The three culture accessors are the only thing the tests share.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/core/text/number_parse.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

const Culture& Inv() { return Culture::Invariant(); }
const Culture& EnUs() { return Culture::Get("en-US"); }
const Culture& DeDe() { return Culture::Get("de-DE"); }

TEST(TextG17, StoredDoubleTexts) {
  struct Case {
    double value;
    const char* text;
  };
  // 17 digits expose the binary value, so 0.1 shows its tail while 2.5, which is exact, does not.
  // 1e16 has 17 digits and stays plain; 1e17 needs 18 and switches to an exponent. The last
  // literal is 2^53 + 1 with a minus sign, which no double can hold, so it is already ...992
  // before formatting.
  const Case cases[] = {
      {0.1, "0.10000000000000001"},
      {2.5, "2.5"},
      {100, "100"},
      {1e21, "1E+21"},
      {1e-5, "1.0000000000000001E-05"},
      {1e16, "10000000000000000"},
      {1e17, "1E+17"},
      {0.0001, "0.0001"},
      {-1234.5, "-1234.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.9406564584124654E-324"},
      {-9007199254740993.0, "-9007199254740992"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToStringG17(c.value), c.text);
    // FormatNumber with "G17" has to agree with ToStringG17 to the character, since either may
    // produce text that is compared or stored.
    EXPECT_EQ(FormatNumber(c.value, "G17", Inv()), c.text) << "general path";
  }
}

// Correctness, not speed: every double's stored text must read back to the same bits, through
// the lenient reader the store uses and through a plain Float parse.
TEST(TextG17, EveryDoubleRoundTripsBitForBit) {
  std::mt19937_64 rng(20240601);
  char buf[kG17BufferSize];
  for (int i = 0; i < 200000; ++i) {
    // Random bits reach subnormals, infinities and NaNs as well as ordinary numbers, which a
    // uniform distribution over a range would hardly do.
    const double v = std::bit_cast<double>(rng());
    // FormatG17 returns the length written, and the view relies on that length instead of a
    // terminator. It points into buf, so it is valid only until the next pass overwrites the
    // buffer.
    const std::string_view text(buf, FormatG17(v, buf));
    double back = 0;
    ASSERT_TRUE(TryParseDoubleInvariant(text, back)) << text;
    // The text "NaN" carries neither sign nor payload bits, so only the fact of being NaN can be
    // compared.
    if (std::isnan(v)) {
      ASSERT_TRUE(std::isnan(back));
      continue;
    }
    // Bits are compared because == treats 0.0 and -0.0 as equal and would hide a lost sign.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
    // The general formatter and the Float parse are checked on one value in sixteen, 12,500 of the
    // 200,000 at most.
    if (i % 16 == 0) {
      ASSERT_EQ(FormatNumber(v, "G17", Inv()), text);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(ParseDouble(text, NumberStyles::Float, Inv())),
                std::bit_cast<std::uint64_t>(v));
    }
  }
}

TEST(TextNumberFormat, GeneralAndRoundTripForms) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  // "G" keeps 15 significant digits and turns to an exponent when the integer part needs more:
  // 123456789012345 stays plain, 1e15 has 16 digits and does not. "R" instead gives the short text
  // that still reads back to the same double. The case of the letter decides the case of the
  // exponent mark.
  const Case cases[] = {
      {0.1 + 0.2, "G", "0.3"},  // up to 15 significant digits
      {1.0 / 3, "", "0.333333333333333"},
      {2500000, "G", "2500000"},
      {1e15, "G", "1E+15"},
      {123456789012345, "G", "123456789012345"},
      {1e-5, "G", "1E-05"},
      {12345.678, "G3", "1.23E+04"},
      {12345.678, "g3", "1.23e+04"},
      {0.1 + 0.2, "R", "0.30000000000000004"},
      {0.1, "R", "0.1"},
      {1.0 / 3, "R", "0.3333333333333333"},
      {1e15, "R", "1E+15"},
      {-0.0, "R", "-0"},
      {-0.0, "G", "-0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format, Inv()), c.text) << c.value << " " << c.format;
  // A float must be formatted as a float, with 7 digits. Widened to double first, 0.1f would print
  // as 0.100000001490116.
  EXPECT_EQ(FormatNumber(0.1f, "", Inv()), "0.1");
  EXPECT_EQ(FormatNumber(1.0f / 3, "G", Inv()), "0.3333333");
  EXPECT_EQ(FormatNumber(1.0f / 3, "R", Inv()), "0.33333334");
  // 16777216 has eight digits, one more than a float shows, so it is rounded to seven and written
  // with an exponent.
  EXPECT_EQ(FormatNumber(16777216.0f, "", Inv()), "1.677722E+07");
  EXPECT_EQ(FormatNumber(1.5f, "N3", EnUs()), "1.500");
}

TEST(TextNumberFormat, StandardFormatsPerCulture) {
  struct Case {
    double value;
    const char* format;
    const char* invariant;
    const char* enUs;
    const char* deDe;
  };
  // The double nearest 2.675 lies slightly below it, and rounding that directly to two places
  // would give 2.67. Going through 15 digits restores 2.675, which then rounds up to 2.68. "E"
  // writes at least three exponent digits where "G" writes two. "P" multiplies by 100 before
  // rounding, so 0.256 with "P0" is 25.6 and then 26; whether a blank precedes the sign depends on
  // the culture.
  const Case cases[] = {
      {90, "N1", "90.0", "90.0", "90,0"},
      {1234.5, "N1", "1,234.5", "1,234.5", "1.234,5"},
      {-1234.56, "N1", "-1,234.6", "-1,234.6", "-1.234,6"},
      {1234567.8912, "N3", "1,234,567.891", "1,234,567.891", "1.234.567,891"},
      {0.05, "N1", "0.1", "0.1", "0,1"},  // halves away from zero
      {-0.04, "N1", "0.0", "0.0", "0,0"},  // no minus sign on a zero
      {1234.5678, "N", "1,234.57", "1,234.57", "1.234,57"},
      {1234.5, "N0", "1,235", "1,235", "1.235"},
      {2.675, "F2", "2.68", "2.68", "2,68"},  // 15 significant digits first, then the place
      {0.125, "F2", "0.13", "0.13", "0,13"},
      {-1234.5, "F", "-1234.50", "-1234.50", "-1234,50"},
      {12345.678, "E2", "1.23E+004", "1.23E+004", "1,23E+004"},
      {-0.000123, "e", "-1.230000e-004", "-1.230000e-004", "-1,230000e-004"},
      {0.256, "P1", "25.6 %", "25.6%", "25,6 %"},
      {-0.256, "P0", "-26 %", "-26%", "-26 %"},
      {1234.5, "C", "\u00A41,234.50", "$1,234.50", "1.234,50 \u20AC"},
      {-1234.5, "C", "(\u00A41,234.50)", "-$1,234.50", "-1.234,50 \u20AC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format, Inv()), c.invariant) << c.value << " " << c.format;
    EXPECT_EQ(FormatNumber(c.value, c.format, EnUs()), c.enUs) << c.value << " " << c.format;
    EXPECT_EQ(FormatNumber(c.value, c.format, DeDe()), c.deDe) << c.value << " " << c.format;
  }
}

TEST(TextNumberFormat, OtherCulturesSymbolsAndGroups) {
  // The French group separator is the narrow no-break space U+202F and the Russian one is U+00A0.
  // Neither equals a typed blank, though they look alike in output.
  EXPECT_EQ(FormatNumber(1234.5, "N1", Culture::Get("fr-FR")), "1\u202F234,5");
  EXPECT_EQ(FormatNumber(1234.5, "N1", Culture::Get("ru")), "1\u00A0234,5");
  EXPECT_EQ(FormatNumber(1234.5, "N1", Culture::Get("ja")), "1,234.5");
  // Group sizes are not always three: here the last group has three digits and the ones before it
  // two.
  EXPECT_EQ(FormatNumber(12345678, "N0", Culture::Get("hi-IN")), "1,23,45,678");
  EXPECT_EQ(FormatNumber(-1.5, "N1", Culture::Get("sv-SE")), "\u22121,5");
  EXPECT_EQ(FormatNumber(0.5, "P0", Culture::Get("tr")), "%50");
  EXPECT_EQ(FormatNumber(std::nan(""), "N1", DeDe()), "NaN");
  // Infinity has no digits to place, so the custom pattern is ignored and the culture's symbol is
  // printed.
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "0", EnUs()), "-\u221E");
}

TEST(TextNumberFormat, CustomZeroRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* text;
    double bankers;  // what the maths rule (half to even) would give
  };
  // For -0.4 the text must be "0" without a minus, while nearbyint yields -0.0. The comparison
  // accepts that because -0.0 == 0.0.
  const Case cases[] = {
      {0.5, "1", 0}, {1.5, "2", 2}, {2.5, "3", 2}, {-2.5, "-3", -2}, {12.5, "13", 12}, {-0.4, "0", -0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, "0", Inv()), c.text);
    // A control for the table: under the default rounding mode nearbyint goes to the even
    // neighbour, so 2.5 gives 2 while the formatter gives 3.
    EXPECT_EQ(std::nearbyint(c.value), c.bankers);
  }
  EXPECT_EQ(FormatNumber(12999.0, "0", Inv()), "12999");
  // Rounding up carries through all five nines and adds a digit that the input did not have.
  EXPECT_EQ(FormatNumber(99999.5, "0", Inv()), "100000");
  EXPECT_EQ(FormatNumber(-1234.4, "0", DeDe()), "-1234");
  // A custom "0" never falls back to an exponent, so all 22 digits are written out.
  EXPECT_EQ(FormatNumber(1e21, "0", Inv()), "1000000000000000000000");
}

TEST(TextNumberFormat, CustomPatterns) {
  struct Case {
    double value;
    const char* format;
    const char* invariant;
    const char* deDe;
  };
  // A comma between digit places turns on grouping, but commas after the last place each divide by
  // 1000: 1234567 with ",," becomes 1.23 and prints "1". Percent multiplies by 100 and per mille
  // by 1000, unless escaped as in the 7 row. The negative section supplies its own sign, hence
  // "(5)". -0.001 rounds to zero at one decimal, so it moves to the zero section.
  const Case cases[] = {
      {12.99, "0.0", "13.0", "13,0"},
      {1234567, "#,##0", "1,234,567", "1.234.567"},
      {1234567.891, "#,##0.00", "1,234,567.89", "1.234.567,89"},
      {0, "#,##0", "0", "0"},
      {1.005, "0.##", "1.01", "1,01"},
      {2, "0.##", "2", "2"},
      {0.5, "#.##", ".5", ",5"},
      {5, "000", "005", "005"},
      {0.256, "0%", "26%", "26%"},
      {0.0256, "0.0\u2030", "25.6\u2030", "25,6\u2030"},
      {12345, "0.00E+00", "1.23E+04", "1,23E+04"},
      {0.00012345, "0.0e0", "1.2e-4", "1,2e-4"},
      {1234567, "#,##0,,", "1", "1"},
      {-5, "0;(0);zero", "(5)", "(5)"},
      {0, "0;(0);zero", "zero", "zero"},
      {-0.001, "0.0;(0.0);zero", "zero", "zero"},
      {7, "'#'0 \"x\" \\%", "#7 x %", "#7 x %"},
      {42, "Level 00", "Level 42", "Level 42"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format, Inv()), c.invariant) << c.value << " " << c.format;
    EXPECT_EQ(FormatNumber(c.value, c.format, DeDe()), c.deDe) << c.value << " " << c.format;
  }
}

TEST(TextNumberFormat, Integers) {
  EXPECT_EQ(FormatNumber(1234567, "", Inv()), "1234567");
  EXPECT_EQ(FormatNumber(1234567, "N0", DeDe()), "1.234.567");
  // The precision counts digits only; the minus sign comes on top of the five.
  EXPECT_EQ(FormatNumber(-42, "D5", Inv()), "-00042");
  // The smallest value is written as a subtraction because 9223372036854775808 on its own does not
  // fit a signed 64-bit literal.
  EXPECT_EQ(FormatNumber(std::int64_t{-9223372036854775807 - 1}, "", Inv()), "-9223372036854775808");
  // A path through double would round this value, which needs all 64 bits.
  EXPECT_EQ(FormatNumber(std::uint64_t{18446744073709551615u}, "N0", Inv()), "18,446,744,073,709,551,615");
  EXPECT_EQ(FormatNumber(255, "X", Inv()), "FF");
  EXPECT_EQ(FormatNumber(255, "x4", Inv()), "00ff");
  // Negative numbers print in two's complement at the width of their own type: 8 hex digits for
  // int, 16 for int64, 4 for short. Promoting a short to int on the way would give FFFFFFFF.
  EXPECT_EQ(FormatNumber(-1, "X", Inv()), "FFFFFFFF");
  EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X", Inv()), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(FormatNumber(static_cast<short>(-1), "X", Inv()), "FFFF");
  EXPECT_EQ(FormatNumber(5, "00", Inv()), "05");
  EXPECT_EQ(FormatNumber(12345, "G3", Inv()), "1.23E+04");
  EXPECT_EQ(FormatNumber(-7, "0", EnUs()), "-7");
  EXPECT_EQ(FormatNumber(1, "P0", EnUs()), "100%");
}

// "D" and "X" need an integer and "R" needs a floating-point value, so a valid letter can still
// fail by argument type. In "N100" below, N and 1 are copied as text and the two zeros take the 7
// as 07.
TEST(TextNumberFormat, InvalidSpecifiersAreFormatErrors) {
  EXPECT_THROW_KIND_MSG(FormatNumber(1.5, "D", Inv()), FormatException, "Format specifier was invalid.");
  EXPECT_THROW_KIND_MSG(FormatNumber(1.5, "X2", Inv()), FormatException, "Format specifier was invalid.");
  EXPECT_THROW_KIND_MSG(FormatNumber(1.5, "Q", Inv()), FormatException, "Format specifier was invalid.");
  EXPECT_THROW_KIND_MSG(FormatNumber(3, "R", Inv()), FormatException, "Format specifier was invalid.");
  EXPECT_THROW_KIND_MSG(FormatNumber(3, "K1", Inv()), FormatException, "Format specifier was invalid.");
  // Three digits after the letter is no standard format: the text is a custom pattern.
  EXPECT_EQ(FormatNumber(7, "N100", Inv()), "N107");
  // Hostile custom patterns never crash.
  for (const char* f : {"'", "\"", "\\", ";;;", "0;", ";0", "E+", "e-0", "%%%", ",,,", "\xE2\x80", "0\0" "0"})
    EXPECT_NO_THROW(FormatNumber(-1234.5, f, DeDe())) << f;
}

}  // namespace
}  // namespace tv::platform

namespace tv::platform {
namespace {

// Random patterns over the characters the formatters give meaning to: no pattern may crash,
// and the only failure any of them may raise is a format error.
TEST(TextNumberFormat, RandomPatternsNeverCrash) {
  // The per mille sign is several bytes long and picks are made per byte, so patterns with broken
  // UTF-8 occur too.
  const std::string alphabet = "0#.,;%'\"\\Ee+-\u2030{}:dMyHhmsfFtTgzK/xXNnCcPpRrGD19 ";
  std::mt19937 rng(11);
  const double values[] = {0.0, -0.0, 1.5, -1234.5678, 1e300, -1e-300, 0.5, 99999.5};
  // The same values as integers; 1e300 saturates (a plain cast of it is undefined).
  const std::int64_t integers[] = {0, 0, 1, -1234, std::numeric_limits<std::int64_t>::max(), 0, 0, 99999};
  const Culture* cultures[] = {&Inv(), &DeDe(), &Culture::Get("hi-IN"), &Culture::Get("ar")};
  for (int i = 0; i < 20000; ++i) {
    std::string f;
    const int len = static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k) f.push_back(alphabet[rng() % alphabet.size()]);
    const Culture& c = *cultures[rng() % 4];
    // One index serves both arrays, so the double and the integer pass see matching values. The
    // second try block is separate so that an error in the first does not skip the integer call.
    const std::size_t pick = rng() % 8;
    const double v = values[pick];
    try {
      FormatNumber(v, f, c);
    } catch (const FormatException&) {
    }
    try {
      FormatNumber(integers[pick], f, c);
    } catch (const FormatException&) {
    }
  }
}

}  // namespace
}  // namespace tv::platform
