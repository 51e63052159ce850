// Seconds since 1970-01-01 00:00:00 UTC as a plain value. Only UTC time points convert,
// so a local clock reading can never be taken for UTC.
#pragma once

#include <compare>

#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/time.hpp"

namespace tv::framework {

class UnixTime {
  TV_REFLECTABLE(UnixTime);

 public:
  // 1970-01-01 00:00:00 UTC.
  static constexpr platform::UtcTime UnixStartTime{};

  constexpr UnixTime() = default;
  constexpr explicit UnixTime(double seconds) : secondsSinceStartTime(seconds) {}

  static constexpr UnixTime FromSeconds(double seconds) { return UnixTime(seconds); }
  static UnixTime FromDateTime(platform::UtcTime dateTime);

  // UnixStartTime plus the seconds, rounded to the millisecond. ArgumentOutOfRangeException
  // when the result lies outside the years 1 to 9999 (NaN included).
  platform::UtcTime DateTime() const;
  constexpr double TotalSeconds() const { return secondsSinceStartTime; }

  friend constexpr bool operator==(UnixTime, UnixTime) = default;
  friend constexpr auto operator<=>(UnixTime, UnixTime) = default;

 private:
  double secondsSinceStartTime = 0;
};

}  // namespace tv::framework
