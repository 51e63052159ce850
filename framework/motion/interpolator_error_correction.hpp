// Error corrections hide the jump a new sample causes: Reset records the gap
// between what was shown and what the new samples give for the same moment, and
// Apply fades that gap out over a fixed window, then switches itself off.
#pragma once

#include "framework/debug/debug_helper.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/motion/interpolation_time.hpp"
#include "framework/motion/interpolators.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::framework {

// Interpolation calls Reset to start a fade and then Apply for each new value, but only while
// isEnabled is true.
template <class TTime, class TData>
class IInterpolatorErrorCorrection {
 public:
  virtual ~IInterpolatorErrorCorrection() = default;
  virtual bool isEnabled() const = 0;
  // interpolatedData is what was last shown and correctedData what the samples now give for that
  // moment; swapping them reverses the sign of the recorded gap.
  virtual void Reset(const TTime& startTime, const TData& interpolatedData, const TData& correctedData) = 0;
  virtual TData Apply(const TTime& currentTime, const TData& currentData) = 0;
};

// BaseInterpolatorErrorCorrection<> holds the class-wide settings.
template <class TTime = void, class TData = void>
class BaseInterpolatorErrorCorrection;

// A full specialisation gives every time and data pair the same base, so these statics exist once
// and not once per instantiation.
template <>
class BaseInterpolatorErrorCorrection<void, void> : public IDebugLogType {
 public:
  static inline bool renderDebugLines = false;
  // For the arrow drawn at Reset, from the shown position to the new one.
  static inline DebugHelper::LineAttributes initialErrorDebugLineAttributes{platform::Color::red, 10.0f};
  // For the arrow drawn by each unfinished Apply, from the corrected position to the uncorrected
  // one.
  static inline DebugHelper::LineAttributes currentErrorDebugLineAttributes{platform::Color::blue, 10.0f};
};

// Keeps the time window and the on/off state; subclasses supply the window's length and the
// blending.
template <class TTime, class TData>
class BaseInterpolatorErrorCorrection : public BaseInterpolatorErrorCorrection<>,
                                        public IInterpolatorErrorCorrection<TTime, TData> {
 public:
  bool isEnabled() const override { return isEnabled_; }

  // Subclasses call this first, then record their differences.
  void Reset(const TTime& start, const TData& interpolatedData, const TData& correctedData) override {
    (void)interpolatedData, (void)correctedData;
    startTime = start;
    // Virtual, so a subclass must have its duration in place before Reset is called.
    endTime = CalculateEndTime(start);
    isEnabled_ = true;
  }

  // Does not test isEnabled_; that check is left to the caller. The result starts as a copy of
  // currentData, so an override that writes nothing leaves the value uncorrected.
  TData Apply(const TTime& currentTime, const TData& currentData) override {
    TData correctedData = currentData;
    // The switch goes off here and stays off until the next Reset, so one fade runs per Reset.
    if (Apply(currentTime, currentData, correctedData)) isEnabled_ = false;
    return correctedData;
  }

 protected:
  // True once the correction has run its course.
  virtual bool Apply(const TTime& currentTime, const TData& currentData, TData& correctedData) = 0;
  virtual TTime CalculateEndTime(const TTime& start) = 0;

  float CalculateNormalisedTimeValue(const TTime& currentTime) const {
    const auto normalised = startTime.CreateNormalisedTime(endTime, currentTime);
    // MonotonicInterpolationTime's typed overload answers by value and takes the second branch,
    // without a heap allocation; a time that answers with a pointer takes the first.
    if constexpr (requires { normalised->normalisedValue(); }) {
      return normalised->normalisedValue();
    } else {
      return normalised.normalisedValue();
    }
  }

  TTime startTime{};
  TTime endTime{};

 private:
  // Off until the first Reset, as there is no gap to fade before that.
  bool isEnabled_ = false;
};

// Fades a position-like vector over a fixed duration. With 2,000,000 ticks (0.2 s) and a start at
// 10 s, the window ends at 10.2 s and at 10.05 s three quarters of the gap remain. A zero duration
// makes the window empty, so the first Apply returns the data unchanged and ends the correction.
class Vector3InterpolatorErrorCorrection final
    : public BaseInterpolatorErrorCorrection<MonotonicInterpolationTime, platform::Vector3> {
  using Base = BaseInterpolatorErrorCorrection<MonotonicInterpolationTime, platform::Vector3>;

 public:
  // A negative duration makes the first Apply raise the normalised time's ArgumentException.
  explicit Vector3InterpolatorErrorCorrection(platform::Ticks errorCorrectionDuration)
      : errorCorrectionDuration_(errorCorrectionDuration) {}

  void Reset(const MonotonicInterpolationTime& start, const platform::Vector3& interpolatedData,
             const platform::Vector3& correctedData) override;
  using Base::Apply;

  // The full gap as recorded by the last Reset; fading does not reduce it.
  platform::Vector3 difference() const { return difference_; }

 protected:
  // This declaration would hide the base's two-argument Apply, which is why the using-declaration
  // above is needed.
  bool Apply(const MonotonicInterpolationTime& currentTime, const platform::Vector3& currentData,
             platform::Vector3& correctedData) override;
  MonotonicInterpolationTime CalculateEndTime(const MonotonicInterpolationTime& start) override {
    return start.Add(errorCorrectionDuration_);
  }

 private:
  platform::Vector3 difference_;
  platform::Ticks errorCorrectionDuration_;
};

// Does the same for a pair, with item1 as the position and item2 as the velocity, both sharing one
// window.
class Vector3VelocityInterpolatorErrorCorrection final
    : public BaseInterpolatorErrorCorrection<MonotonicInterpolationTime, PositionVelocity> {
  using Base = BaseInterpolatorErrorCorrection<MonotonicInterpolationTime, PositionVelocity>;

 public:
  // The duration follows the rules of the plain vector correction: zero ends the fade at the first
  // Apply, and a negative one makes that Apply throw.
  explicit Vector3VelocityInterpolatorErrorCorrection(platform::Ticks errorCorrectionDuration)
      : errorCorrectionDuration_(errorCorrectionDuration) {}

  void Reset(const MonotonicInterpolationTime& start, const PositionVelocity& interpolatedData,
             const PositionVelocity& correctedData) override;
  using Base::Apply;

  platform::Vector3 valueDifference() const { return valueDifference_; }
  platform::Vector3 velocityDifference() const { return velocityDifference_; }

 protected:
  bool Apply(const MonotonicInterpolationTime& currentTime, const PositionVelocity& currentData,
             PositionVelocity& correctedData) override;
  // Evaluated at each Reset, so a Reset during a fade starts a full new window.
  MonotonicInterpolationTime CalculateEndTime(const MonotonicInterpolationTime& start) override {
    return start.Add(errorCorrectionDuration_);
  }

 private:
  platform::Vector3 valueDifference_;
  platform::Vector3 velocityDifference_;
  platform::Ticks errorCorrectionDuration_;
};

}  // namespace tv::framework
