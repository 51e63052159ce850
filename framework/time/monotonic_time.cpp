/*
 * Turns seconds into whole-millisecond tick durations and builds monotonic times on them. Both now
 * and FromUnix go through TimeSpanFromSeconds, so their results are multiples of 10,000 ticks,
 * while Add and Subtract keep finer durations. ToUnix goes back to seconds without rounding to the
 * millisecond.
 */
#include "framework/time/monotonic_time.hpp"

#include <cmath>

#include "framework/time/steady_time.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/time_span.hpp"

namespace tv::framework {

TV_TYPE(MonotonicTime, void, "Tarvolin", TV_STRUCT)
  TV_METHOD(ToString)
  TV_METHOD(GetHashCode)
TV_TYPE_END

platform::Ticks TimeSpanFromSeconds(double seconds) {
  if (std::isnan(seconds)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
  // The tick range in milliseconds: a larger count would not fit 64-bit ticks.
  constexpr double kMaxMilliseconds = double(INT64_MAX / 10'000);
  // The cast below truncates toward zero, so the signed half makes it round: 1.0006 s becomes
  // 1001.1, then 1001 ms, or 10,010,000 ticks.
  const double milliseconds = seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
  // Must come before the cast, because converting an out-of-range double to an integer is
  // undefined; infinities fail this test too.
  if (!(milliseconds > -kMaxMilliseconds && milliseconds < kMaxMilliseconds)) {
    throw OverflowException("TimeSpan overflowed because the duration is too long.");
  }
  return platform::Ticks(static_cast<std::int64_t>(milliseconds) * 10'000);
}

MonotonicTime MonotonicTime::now() { return MonotonicTime(TimeSpanFromSeconds(SteadyTime::GetSteadyTimeNow())); }

UnixTime MonotonicTime::ToUnix() const {
  return UnixTime(double(timespan.count()) / double(platform::Ticks::period::den));
}

int MonotonicTime::CompareTo(const platform::Boxed& other) const {
  if (!other.Is<MonotonicTime>()) throw InvalidCastException("Specified cast is not valid.");
  return CompareTo(other.As<MonotonicTime>());
}

std::string MonotonicTime::ToString() const { return platform::FormatTimeSpan(timespan.count()); }

}  // namespace tv::framework
