/*
 * Answers frame-time questions from the current engine's FrameTimes and runs a separate device
 * clock. Inside a fixed step both delta getters and the game time switch to fixed-step values,
 * while unscaled and real time do not. The clock adds up a base, the seconds advanced so far and,
 * in real-time mode, the time measured by the steady clock since construction.
 */
#include "platform/engine/time.hpp"

#include <cmath>

#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

// Rounds to the nearest tick instead of truncating: 1/60 s is 166666.67 ticks and becomes 166667.
Ticks SecondsToTicks(double seconds) { return Ticks(int64_t(std::llround(seconds * 1e7))); }

namespace {
const FrameTimes& T() { return Engine::Current().Times(); }
FrameTimes& MutableT() { return Engine::Current().MutableTimes(); }
}  // namespace

float Time::DeltaTime() {
  const auto& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : float(t.deltaTime);
}
float Time::UnscaledDeltaTime() {
  const auto& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : float(t.unscaledDeltaTime);
}
float Time::TimeSinceStart() { return float(TimeSinceStartAsDouble()); }
double Time::TimeSinceStartAsDouble() {
  const auto& t = T();
  return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::UnscaledTime() { return float(T().unscaledTime); }
double Time::UnscaledTimeAsDouble() { return T().unscaledTime; }
float Time::RealTimeSinceStartUp() { return float(T().realTime); }
double Time::RealTimeSinceStartUpAsDouble() { return T().realTime; }
int Time::FrameCount() { return int(T().frameCount); }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  // The negated comparison also refuses NaN, for which every ordered comparison is false. Zero is
  // allowed.
  if (!(scale >= 0.f) || std::isinf(scale)) {
    throw ArgumentOutOfRangeException("The time scale must be a finite number of 0 or more.", "scale");
  }
  MutableT().timeScale = scale;
}
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Unlike the time scale, zero is refused here. NaN fails the comparison and is refused too.
  if (!(seconds > 0.f) || std::isinf(seconds)) {
    throw ArgumentOutOfRangeException("The fixed delta time must be a finite number above 0.", "seconds");
  }
  MutableT().fixedDeltaTime = seconds;
}
float Time::MaximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0.f) || std::isinf(seconds)) {
    throw ArgumentOutOfRangeException("The maximum delta time must be a finite number above 0.", "seconds");
  }
  MutableT().maximumDeltaTime = seconds;
}

DeviceClock::DeviceClock(ClockMode mode, UtcTime start, std::chrono::minutes utcOffset, Ticks elapsedSinceBootAtStart)
    : mode_(mode), utcBase_(start), offset_(utcOffset), bootBase_(elapsedSinceBootAtStart),
      realStart_(std::chrono::steady_clock::now()) {}

UtcTime DeviceClock::DefaultStart() {
  using namespace std::chrono;
  return time_point_cast<Ticks>(sys_days{year{2024} / January / 1});
}

// In real-time mode the wall clock runs by itself from the configured start.
Ticks DeviceClock::Live() const {
  // Stepped mode adds nothing here, so only Advance and SetUtcNow move the wall clock.
  if (mode_ == ClockMode::Stepped) return Ticks(0);
  return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now() - realStart_);
}

UtcTime DeviceClock::UtcNow() const { return utcBase_ + SecondsToTicks(utcAdvanced_) + Live(); }

LocalTime DeviceClock::LocalNow() const {
  return LocalTime(UtcNow().time_since_epoch() + std::chrono::duration_cast<Ticks>(offset_));
}

Ticks DeviceClock::ElapsedSinceBoot() const { return bootBase_ + SecondsToTicks(bootAdvanced_) + Live(); }

void DeviceClock::SetUtcNow(UtcTime now) {
  // Live() is taken off because UtcNow adds it back, so a read right after the call gives the
  // requested time. The seconds advanced so far must be dropped too, or they would count on top of
  // the new base.
  utcBase_ = now - Live();
  utcAdvanced_ = 0;
}

void DeviceClock::Advance(double seconds) {
  utcAdvanced_ += seconds;
  bootAdvanced_ += seconds;
}

}  // namespace tv::platform
