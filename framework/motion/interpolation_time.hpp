// Abstract time for interpolation: a time compares itself with another and turns
// a span (itself to an end) into the 0-to-1 position of a current time. The one
// implementation wraps the steady clock's MonotonicTime.
//
// The interface works on any time and answers with a heap object; the monotonic
// time also offers typed overloads that answer by value, which the interpolators
// use so a frame's interpolation allocates nothing.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "framework/time/monotonic_time.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class INormalisedTime {
 public:
  virtual ~INormalisedTime() = default;
  // Where the current time lies between start (0) and end (1); not clamped.
  virtual float normalisedValue() const = 0;
};

class IInterpolationTime {
 public:
  virtual ~IInterpolationTime() = default;
  // Negative, zero or positive as this time is earlier, equal or later.
  virtual int CompareTo(const IInterpolationTime& other) const = 0;
  // This time is the start of the span.
  virtual std::unique_ptr<INormalisedTime> CreateNormalisedTime(const IInterpolationTime& endTime,
                                                                const IInterpolationTime& currentTime) const = 0;
};

class ConstantNormalisedTime final : public INormalisedTime {
 public:
  explicit ConstantNormalisedTime(float value) : value_(value) {}
  float normalisedValue() const override { return value_; }
  void set_normalisedValue(float value) { value_ = value; }

 private:
  float value_;
};

class MonotonicInterpolationTime final : public IInterpolationTime {
 public:
  MonotonicInterpolationTime() = default;
  explicit MonotonicInterpolationTime(MonotonicTime initialTime) : monotonicTime(initialTime) {}

  // From this time's point of view: negative when startTime is later.
  platform::Ticks TimeSince(const MonotonicInterpolationTime& startTime) const {
    return monotonicTime.TimeSince(startTime.monotonicTime);
  }
  MonotonicInterpolationTime Add(platform::Ticks duration) const {
    return MonotonicInterpolationTime(monotonicTime.Add(duration));
  }

  int CompareTo(const MonotonicInterpolationTime& otherTime) const { return monotonicTime.CompareTo(otherTime.monotonicTime); }
  // InvalidCastException unless the other time is a MonotonicInterpolationTime.
  int CompareTo(const IInterpolationTime& other) const override;

  // The constant 1 when this time equals the end, else the running ratio (which
  // refuses an end before this start).
  class Normalised;
  Normalised CreateNormalisedTime(const MonotonicInterpolationTime& endTime,
                                  const MonotonicInterpolationTime& currentTime) const;
  // InvalidCastException unless both are MonotonicInterpolationTime.
  std::unique_ptr<INormalisedTime> CreateNormalisedTime(const IInterpolationTime& endTime,
                                                        const IInterpolationTime& currentTime) const override;

  std::string ToString() const { return monotonicTime.ToString(); }

  MonotonicTime monotonicTime;
};

class NormalisedMonotonicTime final : public INormalisedTime {
 public:
  // ArgumentException "Start and end-time are identical - cannot create a normalised
  // time from this." unless the start is earlier than the end.
  NormalisedMonotonicTime(const MonotonicInterpolationTime& startTime, const MonotonicInterpolationTime& currentTime,
                          const MonotonicInterpolationTime& endTime);

  // Two single-precision second counts divided: current - start over end - start.
  float normalisedValue() const override;
  // "{startTime=…, currentTime=…, endTime=…, normalisedValue=…}".
  std::string ToString() const;

  MonotonicInterpolationTime startTime;
  MonotonicInterpolationTime currentTime;
  MonotonicInterpolationTime endTime;
};

// Either normalised time, by value.
class MonotonicInterpolationTime::Normalised final : public INormalisedTime {
 public:
  explicit Normalised(ConstantNormalisedTime constant) : time_(constant) {}
  explicit Normalised(NormalisedMonotonicTime running) : time_(running) {}

  float normalisedValue() const override {
    return std::visit([](const auto& t) { return t.normalisedValue(); }, time_);
  }
  bool IsConstant() const { return std::holds_alternative<ConstantNormalisedTime>(time_); }
  std::unique_ptr<INormalisedTime> ToHeap() const;

 private:
  std::variant<ConstantNormalisedTime, NormalisedMonotonicTime> time_;
};

// The seconds of a duration as the class library's TotalSeconds gives them.
inline double TotalSeconds(platform::Ticks duration) { return double(duration.count()) / 1e7; }

}  // namespace tv::framework
