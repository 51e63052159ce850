/*
 * Checks DateTime as a calendar value and as text. Construction and arithmetic come first, then
 * formatting through ToString with a pattern and a Culture. A lone letter selects a standard form,
 * longer patterns are read piece by piece, and malformed ones must raise FormatException. Expected
 * results are literal strings, so a change in culture data shows up as a failing comparison. The
 * tests share nothing but one message constant and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/core/errors.hpp"
#include "platform/core/text/date_time.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";

TEST(TextDateTime, CalendarArithmetic) {
  const DateTime epoch(1970, 1, 1);
  EXPECT_EQ(epoch.ticks(), DateTime::kUnixEpochTicks);
  EXPECT_EQ(DateTime::FromUnixSeconds(86400), DateTime(1970, 1, 2));
  // 1.0006 s is 1000.6 ms, which rounds to 1001 ms: one whole second plus the 1 ms read here.
  // Truncation would give 0.
  EXPECT_EQ(DateTime::FromUnixSeconds(1.0006).Millisecond(), 1);  // to the millisecond
  // Negative times round too: -1.5 ms becomes -2 ms, where cutting toward zero would leave -1 ms.
  EXPECT_EQ(DateTime::FromUnixSeconds(-0.0015).ToUnixSeconds(), -0.002);
  const DateTime d(2024, 2, 29, 23, 59, 58, 999);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 23);
  EXPECT_EQ(d.Second(), 58);
  EXPECT_EQ(d.DayOfWeek(), DayOfWeek::Thursday);
  EXPECT_EQ(d.DayOfYear(), 60);
  // 58.999 s plus 1.002 s is 60.001 s, so the carry runs through minute, hour and day. February 29
  // rolls into March 1 with 1 ms left over.
  EXPECT_EQ(d.AddSeconds(1.002), DateTime(2024, 3, 1, 0, 0, 0, 1));
  EXPECT_EQ(DateTime::MinValue().Year(), 1);
  EXPECT_EQ(DateTime::MinValue().DayOfWeek(), DayOfWeek::Monday);
  EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
  EXPECT_EQ(DateTime::MaxValue().Day(), 31);
  // 1600 is divisible by 400, so it keeps its leap day although it is a century year.
  EXPECT_EQ(DateTime(1600, 3, 1).AddDays(-1).Day(), 29);
  EXPECT_EQ(DateTime::FromSysTime(std::chrono::system_clock::time_point(std::chrono::seconds(90))),
            DateTime(1970, 1, 1, 0, 1, 30));
}

TEST(TextDateTime, RangeErrors) {
  EXPECT_THROW_KIND_MSG(DateTime(2023, 2, 29), ArgumentOutOfRangeException,
                        "Year, Month, and Day parameters describe an un-representable DateTime.");
  // Hours run from 0 to 23. Midnight written as 24 is refused rather than carried into the next
  // day.
  EXPECT_THROW_KIND_MSG(DateTime(2023, 1, 1, 24), ArgumentOutOfRangeException,
                        "Hour, Minute, and Second parameters describe an un-representable DateTime.");
  // A single integer argument is a tick count, not a year, hence the message about ticks.
  EXPECT_THROW_KIND_MSG(DateTime(-1), ArgumentOutOfRangeException,
                        "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks. (Parameter 'ticks')");
  EXPECT_THROW_KIND_MSG(DateTime::MaxValue().AddTicks(1), ArgumentOutOfRangeException,
                        "The added or subtracted value results in an un-representable DateTime. (Parameter 'value')");
  // The range check has to come before any conversion to an integer, because casting 1e300 to a
  // 64-bit integer is undefined.
  EXPECT_THROW_KIND_MSG(DateTime::MinValue().AddSeconds(1e300), ArgumentOutOfRangeException,
                        "Value to add was out of range. (Parameter 'value')");
  // NaN compares false with everything, so a check of the form "too small or too large" would let
  // it through.
  EXPECT_THROW_KIND_MSG(DateTime::MinValue().AddSeconds(std::nan("")), ArgumentOutOfRangeException,
                        "Value to add was out of range. (Parameter 'value')");
}

TEST(TextDateTime, StandardPatternsPerCulture) {
  // Day and month differ, so swapped fields are visible. Single digits reveal zero padding, and
  // hour 13 tells a 12-hour clock from a 24-hour one.
  const DateTime t(1970, 1, 2, 13, 5, 9);
  struct Case {
    const char* culture;
    const char* d;
    const char* G;
    const char* t;
  };
  const Case cases[] = {
      {"", "01/02/1970", "01/02/1970 13:05:09", "13:05"},
      {"en-US", "1/2/1970", "1/2/1970 1:05:09 PM", "1:05 PM"},
      {"de-DE", "02.01.1970", "02.01.1970 13:05:09", "13:05"},
      {"fr-FR", "02/01/1970", "02/01/1970 13:05:09", "13:05"},
      {"es", "2/1/1970", "2/1/1970 13:05:09", "13:05"},
      {"pt-BR", "02/01/1970", "02/01/1970 13:05:09", "13:05"},
      {"ru", "02.01.1970", "02.01.1970 13:05:09", "13:05"},
      {"ja", "1970/01/02", "1970/01/02 13:05:09", "13:05"},
      {"tr", "2.01.1970", "2.01.1970 13:05:09", "13:05"},
  };
  for (const auto& c : cases) {
    const Culture& culture = Culture::Get(c.culture);
    EXPECT_EQ(t.ToString("d", culture), c.d) << c.culture;
    EXPECT_EQ(t.ToString("G", culture), c.G) << c.culture;
    // An empty pattern must give the same text as "G".
    EXPECT_EQ(t.ToString("", culture), c.G) << c.culture;
    EXPECT_EQ(t.ToString("t", culture), c.t) << c.culture;
  }
  const Culture& en = Culture::Get("en-US");
  EXPECT_EQ(t.ToString("T", en), "1:05:09 PM");
  EXPECT_EQ(t.ToString("D", en), "Friday, January 2, 1970");
  EXPECT_EQ(t.ToString("g", en), "1/2/1970 1:05 PM");
  EXPECT_EQ(t.ToString("M", en), "January 2");
  EXPECT_EQ(t.ToString("Y", en), "January 1970");
  EXPECT_EQ(t.ToString("D", Culture::Get("de-DE")), "Freitag, 2. Januar 1970");
  // The forms "s", "u" and "R" ignore the culture: even with German passed in, separators stay
  // fixed and the day and month names are English.
  EXPECT_EQ(t.ToString("s", Culture::Get("de-DE")), "1970-01-02T13:05:09");
  EXPECT_EQ(t.ToString("u", Culture::Get("de-DE")), "1970-01-02 13:05:09Z");
  EXPECT_EQ(t.ToString("R", Culture::Get("de-DE")), "Fri, 02 Jan 1970 13:05:09 GMT");
  // A second holds 10,000,000 ticks, so 1234567 extra ticks print as .1234567. The Utc kind
  // supplies the final Z.
  EXPECT_EQ(DateTime(t.ticks() + 1234567, DateTimeKind::Utc).ToString("O", en), "1970-01-02T13:05:09.1234567Z");
  EXPECT_EQ(DateTime::MinValue().ToString("d", Culture::Invariant()), "01/01/0001");
}

TEST(TextDateTime, CustomPatterns) {
  const DateTime t(2024, 3, 7, 9, 4, 5, 250);
  const Culture& en = Culture::Get("en-US");
  const Culture& de = Culture::Get("de-DE");
  const Culture& ru = Culture::Get("ru");
  EXPECT_EQ(t.ToString("dd/MM/yyyy", en), "07/03/2024");
  EXPECT_EQ(t.ToString("dd/MM/yyyy", de), "07.03.2024");  // "/" is the culture's date separator
  // Quotes turn the slash into literal text, so the German separator does not replace it.
  EXPECT_EQ(t.ToString("dd'/'MM", de), "07/03");
  EXPECT_EQ(t.ToString("HH:mm", en), "09:04");
  EXPECT_EQ(t.ToString("h:mm tt", en), "9:04 AM");
  EXPECT_EQ(t.ToString("MMM d", en), "Mar 7");
  EXPECT_EQ(t.ToString("MMM d", de), "M\u00E4rz 7");
  EXPECT_EQ(t.ToString("tt", en), "AM");
  // The percent sign makes a single letter a custom pattern. A bare "t" would be the standard
  // short time instead, and likewise "%d" gives the day number, not the short date.
  EXPECT_EQ(t.ToString("%t", en), "A");
  EXPECT_EQ(t.ToString("%d", en), "7");
  EXPECT_EQ(t.ToString("ddd dddd", en), "Thu Thursday");
  EXPECT_EQ(t.ToString("y yy yyy yyyyy", en), "24 24 2024 02024");
  // Lowercase f keeps trailing zeros, uppercase F drops them: 250 ms is .250 with "fff" but .25
  // with "FFFF".
  EXPECT_EQ(t.ToString("ss.fff ss.FFFF ss.FFFFFFF", en), "05.250 05.25 05.25");
  // When F has nothing to print, the point before it goes as well, leaving "00" and not "00.".
  EXPECT_EQ(DateTime(2024, 1, 1).ToString("ss.FFF", en), "00");
  // A backslash makes the next character literal, both outside quotes and inside them.
  EXPECT_EQ(t.ToString("\\d 'quoted \\' text' \"x\"", en), "d quoted ' text x");
  // The value was built without a kind, so K prints nothing and two blanks remain between the
  // offset and the era.
  EXPECT_EQ(t.ToString("zzz K g", en), "+00:00  A.D.");
  EXPECT_EQ(t.ToString("d MMMM", ru), "7 \u043C\u0430\u0440\u0442\u0430");  // genitive beside a day
  EXPECT_EQ(t.ToString("MMMM yyyy", ru), "\u043C\u0430\u0440\u0442 2024");
}

TEST(TextDateTime, MalformedPatternsAreFormatErrors) {
  const DateTime t(2024, 3, 7);
  const Culture& en = Culture::Get("en-US");
  EXPECT_THROW_KIND_MSG(t.ToString("Q", en), FormatException, kBadFormat);
  // A percent sign needs a pattern letter after it, and a backslash needs a character to escape.
  // Ending the text early is an error in both cases.
  EXPECT_THROW_KIND_MSG(t.ToString("%", en), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(t.ToString("%%", en), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(t.ToString("dd\\", en), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(t.ToString("ffffffff", en), FormatException, kBadFormat);
  EXPECT_THROW_KIND_MSG(t.ToString("'abc", en), FormatException,
                        "Cannot find a matching quote character for the character '''.");
  // The dangling backslash is reported before the unclosed quote, so the general message appears
  // here.
  EXPECT_THROW_KIND_MSG(t.ToString("\"abc\\", en), FormatException, kBadFormat);
  // Both byte runs are cut-off UTF-8 sequences: E2 82 lacks its third byte and C3 its second.
  // Broken text in a pattern must not raise an error.
  EXPECT_NO_THROW(t.ToString("\xE2\x82 %\xC3", en));
}

}  // namespace
}  // namespace tv::platform

namespace tv::platform {
namespace {

TEST(TextDateTime, RandomPatternsNeverCrash) {
  const std::string alphabet = "dMyHhmsfFtTgzK/:%\\'\" \u00E9\xF0Rr";
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  const Culture* cultures[] = {&Culture::Invariant(), &Culture::Get("ru"), &Culture::Get("ja"), &Culture::Get("ar")};
  const DateTime values[] = {DateTime::MinValue(), DateTime::MaxValue(), DateTime(2024, 12, 31, 23, 59, 59, 999)};
  for (int i = 0; i < 20000; ++i) {
    std::string f;
    const int len = static_cast<int>(rng() % 10);
    for (int k = 0; k < len; ++k) f.push_back(alphabet[rng() % alphabet.size()]);
    // Only FormatException is an accepted outcome. Another exception type would escape the loop
    // and fail the test.
    try {
      values[rng() % 3].ToString(f, *cultures[rng() % 4]);
    } catch (const FormatException&) {
    }
  }
}

}  // namespace
}  // namespace tv::platform
