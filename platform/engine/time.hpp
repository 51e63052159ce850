// Frame time and the device clock.
//
// Four time bases stay apart: game time (scaled by the time scale), unscaled
// time (capped like game time, not scaled), real time since start-up (neither
// capped nor scaled; it also runs while the application is in the background),
// and the device clock (UTC and local), which tests can move at will.
#pragma once

#include <chrono>
#include <cstdint>

namespace tv::platform {

// 100 ns ticks, the resolution of the class library's date and time values.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using UtcTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;
// A local wall-clock reading: UTC plus the configured offset.
using LocalTime = std::chrono::time_point<std::chrono::local_t, Ticks>;

Ticks SecondsToTicks(double seconds);

// The engine's frame time; the Time facade reads it.
struct FrameTimes {
  uint64_t frameCount = 0;
  double deltaTime = 0, unscaledDeltaTime = 0;
  double time = 0, unscaledTime = 0, realTime = 0;
  double fixedTime = 0;
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
  bool inFixedStep = false;
};

// Static reads resolve through Engine::Current(). Inside a fixed step the delta
// is the fixed delta and the time is the fixed-step time, as engines report it.
class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float TimeSinceStart();
  static double TimeSinceStartAsDouble();
  static float UnscaledTime();
  static double UnscaledTimeAsDouble();
  static float RealTimeSinceStartUp();
  static double RealTimeSinceStartUpAsDouble();
  static int FrameCount();
  static float TimeScale();
  // Negative values are refused with an argument-out-of-range error.
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
};

enum class ClockMode { Stepped, RealTime };

// The simulated device clock. In stepped mode it advances with every frame
// (by the frame's real dt) and by Engine::Background; tests may set it.
class DeviceClock {
 public:
  DeviceClock(ClockMode mode, UtcTime start, std::chrono::minutes utcOffset, Ticks elapsedSinceBootAtStart);

  UtcTime UtcNow() const;
  LocalTime LocalNow() const;
  // Time since the device booted (runs in the background too).
  Ticks ElapsedSinceBoot() const;
  std::chrono::minutes UtcOffset() const { return offset_; }

  // Tests: jump the clock (forwards or backwards). Elapsed-since-boot is not moved.
  void SetUtcNow(UtcTime now);
  void SetUtcOffset(std::chrono::minutes offset) { offset_ = offset; }
  // Moves both the wall clock and the elapsed-since-boot time forwards. Steps
  // add up in seconds and are rounded to ticks only when read, so thousands of
  // 1/60 s frames do not drift.
  void Advance(double seconds);

  static UtcTime DefaultStart();  // 2024-01-01 00:00:00 UTC

 private:
  Ticks Live() const;  // real-time mode: real time passed since construction

  ClockMode mode_;
  UtcTime utcBase_;
  double utcAdvanced_ = 0;
  std::chrono::minutes offset_;
  Ticks bootBase_;
  double bootAdvanced_ = 0;
  std::chrono::steady_clock::time_point realStart_;
};

}  // namespace tv::platform
