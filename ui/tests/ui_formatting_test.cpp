// Number shortening and time texts of the UI manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::testing {
namespace {

TEST(UiFormattingTest, ShortValueTable) {
  // The expected texts hold a point and a hyphen, so the culture is pinned for the test.
  const platform::ScopedCurrentCulture culture(platform::Culture::Invariant());
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {1234, "1234"},       {9999, "9999"},         {12345, "12.3K"},      {12999, "12.9K"},
      {100000, "100K"},     {99999.5, "100K"},      {123456, "123K"},      {999999, "999K"},
      {1234567, "1.23M"},   {9999.6, "10.0K"},      {1e15, "1.00AA"},      {1e92, "100ZZ"},
      {1e93, "1.00??"},     {-1234, "-1.2K"},       {-123456, "-.12M"},    {-123, "-123"},
      {1e12, "1.00T"},      {0.4, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiManager::ShortValue(c.value, "0"), c.expected) << c.value;
  }
  // Short values go through the short format, long ones never do.
  EXPECT_EQ(UiManager::ShortValue(1234.5, "0.0"), "1234.5");
  EXPECT_EQ(UiManager::ShortValue(12345.5, "0.0"), "12.3K");
  EXPECT_EQ(UiManager::StringSuffixes.size(), 30u);
  EXPECT_EQ(UiManager::StringSuffixes[3], "T");
  EXPECT_EQ(UiManager::StringSuffixes[4], "AA");
  EXPECT_EQ(UiManager::StringSuffixes[29], "ZZ");
}

TEST(UiFormattingTest, ShortValueCountsTheCulturesMinusSignAsOneCharacter) {
  // Swedish writes the minus as U+2212, three bytes in UTF-8.
  const platform::Culture* swedish = platform::Culture::TryGet("sv-SE");
  // With a one-byte minus the test would prove nothing. Here -1234 is five characters but seven
  // bytes, and a length of seven would pick M, as -123456 does in the table above.
  if (swedish == nullptr || swedish->NumberFormat().negativeSign == "-") GTEST_SKIP() << "no multi-byte minus";
  const platform::ScopedCurrentCulture culture(*swedish);
  EXPECT_EQ(UiManager::ShortValue(-1234, "0"), swedish->NumberFormat().negativeSign + "1.2K");
}

// The threshold is the last minute count that still shows seconds: with 5, 300 seconds give "5m
// 0s" and 600 give "10m". Seconds are dropped once there are hours, and zero minutes are left out
// after hours, so 3600 is just "1h".
TEST(UiFormattingTest, FormatTimeDynamicTable) {
  struct Case {
    float time;
    int threshold;
    const char* expected;
  };
  const Case cases[] = {
      {3600, 5, "1h"},    {3660, 5, "1h 1m"}, {3725, 5, "1h 2m"}, {59.9f, 5, "59s"}, {61, 5, "1m 1s"},
      {300, 5, "5m 0s"},  {600, 5, "10m"},    {0, 5, "0s"},       {7199, 0, "1h 59m"}, {119, 0, "1m"},
  };
  // Starts filled and is reused for each case, which shows that a call replaces the text and does
  // not append.
  std::string builder = "earlier content";
  for (const Case& c : cases) {
    UiManager::FormatTimeDynamic(builder, c.time, c.threshold);
    EXPECT_EQ(builder, c.expected) << c.time << " threshold " << c.threshold;
  }
}

TEST(UiFormattingTest, FormatTimeCustomDurationFormats) {
  EXPECT_EQ(UiManager::FormatTime(3725.25, "hh':'mm':'ss"), "01:02:05");
  EXPECT_EQ(UiManager::FormatTime(3725.25, "h\\:m\\:s\\.fff"), "1:2:5.250");
  EXPECT_EQ(UiManager::FormatTime(90061.5, "d'd 'hh'h'"), "1d 01h");
  EXPECT_EQ(UiManager::FormatTime(90061.5, "dddd"), "0001");
  EXPECT_EQ(UiManager::FormatTime(1.5, "s\\.FF"), "1.5");
  EXPECT_EQ(UiManager::FormatTime(1.0, "s\\.FF"), "1.");
  EXPECT_EQ(UiManager::FormatTime(59.9996, "%s"), "0");  // rounded to the millisecond: one minute
  EXPECT_EQ(UiManager::FormatTime(-65, "mm\\:ss"), "01:05");  // no sign in a custom format
  // In order: empty, too many h, an unknown letter, an open quote, a percent sign or backslash
  // with nothing after it, and more than seven f.
  for (const char* bad : {"", "hhh", "x", "'open", "%", "\\", "ffffffff"}) {
    EXPECT_THROW(UiManager::FormatTime(10, bad), FormatException) << bad;
  }
  EXPECT_THROW(UiManager::FormatTime(1e300, "s"), OverflowException);
  EXPECT_THROW(UiManager::FormatTime(std::nan(""), "s"), ArgumentException);
}

}  // namespace
}  // namespace tv::ui::testing
