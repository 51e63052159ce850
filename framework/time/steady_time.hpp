// The steady clock: real time since the device booted, deep sleep included, in seconds
// with millisecond steps. It reads the running engine's device clock (which tests step
// and move); without an engine, the system's boot-time clock.
#pragma once

#include "framework/time/unix_time.hpp"

namespace tv::framework {

class SteadyTime {
 public:
  SteadyTime() = delete;

  // Whole milliseconds since boot, divided by 1000.
  static double GetSteadyTimeNow();
  static double Now() { return GetSteadyTimeNow(); }

  // The steady timeline carried in a UnixTime: the numbers are copied unchanged.
  static UnixTime UnixNow() { return UnixTime(GetSteadyTimeNow()); }
  static UnixTime ToUnixTime(double steadyTime) { return UnixTime(steadyTime); }
  static double FromUnixTime(UnixTime unixTime) { return unixTime.TotalSeconds(); }
};

}  // namespace tv::framework
