// A calendar date and clock time in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian), with the class library's range (years 1 to 9999) and its date format strings.
//
// Standard formats: "d" short date, "D" long date, "f" long date + short time, "F" long date +
// long time, "g" short date + short time, "G" short date + long time (also the empty format),
// "M" month and day, "Y" year and month, "t" short time, "T" long time, "O" round trip,
// "R" RFC 1123, "s" sortable, "u" universal sortable, "U" as "F". Anything longer is a custom
// pattern: d dd ddd dddd, M MM MMM MMMM, y yy yyy yyyy, h hh H HH m mm s ss, f.. F.. (up to
// 7), t tt, g, z zz zzz, K, ":" and "/" (the culture's separators), quoted text, "%x", "\x".
// Values carry no zone: offsets ("z", "K" on a UTC value) are written as +00:00.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/text/culture.hpp"

namespace tv::platform {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  // The minimum value, 0001-01-01 00:00:00.
  constexpr DateTime() = default;
  // ArgumentOutOfRangeException outside [0, kMaxTicks].
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // ArgumentOutOfRangeException for a date or time that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(kMaxTicks); }
  // 1970-01-01 00:00:00 plus `seconds`, rounded to the millisecond (a clock reading, no zone).
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromSysTime(std::chrono::system_clock::time_point t, DateTimeKind kind = DateTimeKind::Utc);
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  std::int64_t ticks() const { return ticks_; }
  DateTimeKind kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }
  tv::platform::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }
  // Seconds since 1970-01-01 00:00:00 of this clock reading (may be negative).
  double ToUnixSeconds() const;

  // ArgumentOutOfRangeException when the result leaves the range.
  DateTime AddTicks(std::int64_t ticks) const;
  // Rounded to the millisecond, as the class library does.
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;

  // The culture's general pattern when `format` is empty.
  std::string ToString(std::string_view format = {}, const Culture& culture = Culture::Current()) const;

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  DateTime Add(double value, std::int64_t scale) const;
  void Civil(int& year, int& month, int& day) const;

  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// FormatException for a malformed pattern or an unknown one-letter format.
std::string FormatDateTime(const DateTime& value, std::string_view format, const Culture& culture);

}  // namespace tv::platform
