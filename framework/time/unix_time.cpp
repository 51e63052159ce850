/*
 * Converts between UTC time points and seconds since 1970: plain division one way, the calendar
 * type the other.
 */
#include "framework/time/unix_time.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/date_time.hpp"

namespace tv::framework {

TV_TYPE(UnixTime, void, "Tarvolin", TV_STRUCT)
  TV_PROPERTY(TotalSeconds, &UnixTime::TotalSeconds, nullptr)
TV_TYPE_END

UnixTime UnixTime::FromDateTime(platform::UtcTime dateTime) {
  return UnixTime(double(dateTime.time_since_epoch().count()) / double(platform::DateTime::kTicksPerSecond));
}

platform::UtcTime UnixTime::DateTime() const {
  // The class library's calendar value does the rounding and the range check.
  const platform::DateTime start(platform::DateTime::kUnixEpochTicks, platform::DateTimeKind::Utc);
  const platform::DateTime moment = start.AddSeconds(secondsSinceStartTime);
  // The calendar value's ticks include those of the epoch, so they are subtracted to count from
  // 1970 again; 1.5 seconds gives 15,000,000 ticks.
  return platform::UtcTime(platform::Ticks(moment.ticks() - platform::DateTime::kUnixEpochTicks));
}

}  // namespace tv::framework
