// A point on the steady timeline (time since boot) in 100-nanosecond ticks; a
// synchronised clock (TrustedTime) may shift it onto another timeline. A plain value:
// comparisons and arithmetic allocate nothing.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/time/unix_time.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/time.hpp"

namespace tv::framework {

// The duration of `seconds`, rounded half away from zero to the millisecond, as the class
// library builds durations from seconds. OverflowException "TimeSpan overflowed because the
// duration is too long." beyond the tick range; ArgumentException for NaN.
platform::Ticks TimeSpanFromSeconds(double seconds);

class MonotonicTime {
  TV_REFLECTABLE(MonotonicTime);

 public:
  // Raw tick access for code that stores or rebuilds times.
  class Manipulator {
   public:
    Manipulator() = delete;
    static constexpr std::int64_t GetTicks(MonotonicTime time) { return time.timespan.count(); }
    static constexpr MonotonicTime FromTicks(std::int64_t ticks) { return MonotonicTime(platform::Ticks(ticks)); }
  };

  // A time shown in inspection views.
  class DebugInfo;

  constexpr MonotonicTime() = default;
  constexpr explicit MonotonicTime(platform::Ticks duration) : timespan(duration) {}

  // The steady clock's seconds since boot, rounded to the millisecond.
  static MonotonicTime now();
  static platform::Ticks TimeUntilNow(MonotonicTime sinceTime) { return now() - sinceTime; }
  // The time whose duration is the value's seconds, rounded to the millisecond.
  static MonotonicTime FromUnix(UnixTime unixTime) { return MonotonicTime(TimeSpanFromSeconds(unixTime.TotalSeconds())); }

  constexpr MonotonicTime Add(platform::Ticks duration) const { return MonotonicTime(timespan + duration); }
  constexpr MonotonicTime Subtract(platform::Ticks duration) const { return MonotonicTime(timespan - duration); }
  constexpr platform::Ticks TimeSince(MonotonicTime sinceTime) const { return timespan - sinceTime.timespan; }
  // The duration's total seconds.
  UnixTime ToUnix() const;

  constexpr int CompareTo(MonotonicTime other) const {
    return timespan < other.timespan ? -1 : (timespan > other.timespan ? 1 : 0);
  }
  // InvalidCastException "Specified cast is not valid." unless the value is a MonotonicTime.
  int CompareTo(const platform::Boxed& other) const;

  // "[-][d.]hh:mm:ss[.fffffff]".
  std::string ToString() const;
  // The duration's hash: the low and high halves of the ticks combined.
  constexpr std::int32_t GetHashCode() const {
    const auto ticks = static_cast<std::uint64_t>(timespan.count());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32));
  }

  friend constexpr platform::Ticks operator-(MonotonicTime a, MonotonicTime b) { return a.timespan - b.timespan; }
  friend constexpr bool operator==(MonotonicTime, MonotonicTime) = default;
  friend constexpr auto operator<=>(MonotonicTime, MonotonicTime) = default;

 private:
  platform::Ticks timespan{0};
};

class MonotonicTime::DebugInfo {
 public:
  explicit DebugInfo(MonotonicTime owner) : owner_(owner) {}
  std::string now() const { return owner_.ToString(); }

 private:
  MonotonicTime owner_;
};

}  // namespace tv::framework

template <>
struct std::hash<tv::framework::MonotonicTime> {
  std::size_t operator()(tv::framework::MonotonicTime time) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(time.GetHashCode()));
  }
};
