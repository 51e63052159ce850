/*
 * Compares FormatTimeSpan with literal texts for zero, positive and negative tick counts, up to
 * both ends of the 64-bit range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/text/time_span.hpp"

namespace tv::platform {
namespace {

// A tick is 100 nanoseconds, which is why a fraction is printed with seven digits.
constexpr std::int64_t kSecond = 10'000'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

struct TimeSpanCase {
  std::int64_t ticks;
  const char* text;
};

TEST(TextTimeSpan, DaysAndFractionAppearOnlyWhenNotZero) {
  // Half a second is 5,000,000 ticks and prints as .5000000; 10,000 ticks are 1 ms, or .0010000.
  // One tick less than a day still has no day part.
  const TimeSpanCase cases[] = {
      {0, "00:00:00"},
      {1 * kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + kSecond / 2, "1.02:03:04.5000000"},
      {1, "00:00:00.0000001"},
      {10'000, "00:00:00.0010000"},
      {kDay - 1, "23:59:59.9999999"},
      {kDay, "1.00:00:00"},
      {59 * kSecond, "00:00:59"},
      {3600 * kSecond, "01:00:00"},
      {123 * kDay + 5 * kMinute, "123.00:05:00"},
  };
  for (const TimeSpanCase& c : cases) EXPECT_EQ(FormatTimeSpan(c.ticks), c.text) << c.ticks;
}

TEST(TextTimeSpan, NegativeDurationsLeadWithTheSign) {
  const TimeSpanCase cases[] = {
      {-1, "-00:00:00.0000001"},
      {-(kDay + kDay / 2), "-1.12:00:00"},
      {-kSecond, "-00:00:01"},
  };
  for (const TimeSpanCase& c : cases) EXPECT_EQ(FormatTimeSpan(c.ticks), c.text) << c.ticks;
}

TEST(TextTimeSpan, TheWholeTickRangeFormats) {
  EXPECT_EQ(FormatTimeSpan(std::numeric_limits<std::int64_t>::max()), "10675199.02:48:05.4775807");
  // The smallest value has no positive counterpart in 64 signed bits, so simply negating it would
  // overflow. Its last digit is 8 where the maximum ends in 7.
  EXPECT_EQ(FormatTimeSpan(std::numeric_limits<std::int64_t>::min()), "-10675199.02:48:05.4775808");
}

}  // namespace
}  // namespace tv::platform
