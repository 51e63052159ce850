/*
 * Checks text formatting with numbered placeholders, where an item may carry an alignment and a
 * format. The tests compare finished strings for several cultures and argument kinds, then check
 * that malformed text fails with a fixed message. A last test feeds random text to the formatter
 * and accepts either a result or a format error.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/text/composite_format.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// The tests compare whole messages: this one covers text that cannot be parsed, and the next
// covers an item that parses but points past the arguments.
constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";

TEST(TextCompositeFormat, ItemsPerCulture) {
  struct Case {
    const char* culture;
    const char* text;
  };
  const Case cases[] = {
      {"", "1,234.6 | 1234.567 | 02:05:250 | True"},
      {"en-US", "1,234.6 | 1234.567 | 02:05:250 | True"},
      {"de-DE", "1.234,6 | 1234,567 | 02:05:250 | True"},
  };
  for (const auto& c : cases) {
    // The culture changes the separators only. The format 00 sets a minimum of two digits, so 2
    // becomes 02 while 250 keeps all three.
    const Culture& culture = Culture::Get(c.culture);
    EXPECT_EQ(Format(culture, "{0:N1} | {1} | {2:00}:{3:00}:{4:00} | {5}", 1234.56, 1234.567, 2, 5, 250, true),
              c.text)
        << c.culture;
  }
  // The overload without a culture argument uses the current culture, which this object sets until
  // the test ends.
  ScopedCurrentCulture de("de-DE");
  EXPECT_EQ(Format("{0:N3}", 0.5f), "0,500");
}

TEST(TextCompositeFormat, AlignmentEscapesAndArgumentKinds) {
  const Culture& inv = Culture::Invariant();
  // A positive width pads on the left and a negative one on the right: "ab" in width 5 gets three
  // leading spaces, and 1 in width -4 gets three trailing ones.
  EXPECT_EQ(Format(inv, "[{1,5}|{0,-4}]", 1, "ab"), "[   ab|1   ]");
  // The character takes four bytes in UTF-8 but two UTF-16 units, so width 3 adds one space.
  EXPECT_EQ(Format(inv, "[{0,3}]", "\xF0\x9F\x98\x80"), "[ \xF0\x9F\x98\x80]");  // width in UTF-16 units
  // Doubled braces are literal. In the second part the first two opening braces give one, {0}
  // gives 7, and the last two closing braces give one.
  EXPECT_EQ(Format(inv, "{{0}} {{{0}}}", 7), "{0} {7}");
  EXPECT_EQ(Format(inv, "{0:0}}}", 7), "7}") << "braces doubled inside a format";
  EXPECT_EQ(Format(inv, "{0}: {1}", "Tag", std::string("message")), "Tag: message");
  // Both kinds of null argument produce no text.
  EXPECT_EQ(Format(inv, "{0}{1}{2}", nullptr, 'x', static_cast<const char*>(nullptr)), "x");
  // Negative values print as two's complement at the width of the argument type: 8 digits for int
  // and 16 for int64.
  EXPECT_EQ(Format(inv, "{0:X} {1:X}", -1, std::int64_t{-1}), "FFFFFFFF FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Format(inv, "{0:yyyy-MM-dd}", DateTime(2024, 5, 6)), "2024-05-06");
  EXPECT_EQ(Format(inv, "{0:G17}", 0.1), "0.10000000000000001");
  EXPECT_EQ(Format(inv, "{0, 3 :0.0}", 1.25), "1.3");
  // A custom argument receives the format text unchanged and decides the output itself.
  EXPECT_EQ(Format(inv, "{0:[0]}", FormatArg::Custom([](std::string_view f, const Culture&) {
                       return "<" + std::string(f) + ">";
                     })),
            "<[0]>");
  // A vector passed alone is taken as the whole argument list, not as one argument.
  const std::vector<FormatArg> list{FormatArg(1), FormatArg("two")};
  EXPECT_EQ(Format(inv, "{1}-{0}", list), "two-1");
  EXPECT_EQ(Format(inv, "no items"), "no items");
}

TEST(TextCompositeFormat, MalformedTextIsAFormatError) {
  const Culture& inv = Culture::Invariant();
  for (const char* bad : {"{", "}", "{0", "{0,", "{0,}", "{0,-}", "{0:N1", "{a}", "{ 0}", "x}y", "{0,5x}", "{-1}",
                          "{0:{}", "{0 1}"})
    EXPECT_THROW_KIND_MSG(Format(inv, bad, 1), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(Format(inv, "{1}", 1), FormatException, kBadIndex);
  // The index is too large for 32 bits, yet it has to be reported as out of range and not wrap
  // round to a valid one.
  EXPECT_THROW_KIND_MSG(Format(inv, "{99999999999}", 1), FormatException, kBadIndex);
  EXPECT_THROW_KIND_MSG(Format(inv, "{0:D}", 1.5), FormatException, "Format specifier was invalid.");
}

}  // namespace
}  // namespace tv::platform

namespace tv::platform {
namespace {

// The alphabet holds the characters that matter to the parser, so many strings come close to valid
// items. The fixed seed repeats the same 20000 strings of 0 to 13 characters on each run. Only
// FormatException is caught, so an exception of another type fails the test.
TEST(TextCompositeFormat, RandomTextNeverCrashes) {
  const std::string alphabet = "{}0123,-: N1x";
  std::mt19937 rng(3);
  for (int i = 0; i < 20000; ++i) {
    std::string f;
    const int len = static_cast<int>(rng() % 14);
    for (int k = 0; k < len; ++k) f.push_back(alphabet[rng() % alphabet.size()]);
    try {
      Format(Culture::Invariant(), f, 1.5, -7, "text");
    } catch (const FormatException&) {
    }
  }
}

}  // namespace
}  // namespace tv::platform
