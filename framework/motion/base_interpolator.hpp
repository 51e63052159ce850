// Interpolators keep the three newest timed samples sorted by time and give the
// value for any moment: between the two newest they interpolate, before and after
// them they extrapolate with the same formula. The buffer is reserved for one
// spare sample, so adding samples allocates nothing once built.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/debug/debug_helper.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/motion/interpolation_time.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/maths/color.hpp"

namespace tv::framework {

template <class TTime, class TData>
class IInterpolator {
 public:
  virtual ~IInterpolator() = default;
  virtual void Reset(const TTime& initialTime, const TData& initialData) = 0;
  virtual void AddDataPoint(const TTime& time, const TData& data) = 0;
  virtual TData Interpolate(const TTime& time) = 0;
};

// BaseInterpolator<> holds the class-wide settings; BaseInterpolator<TTime, TData>
// is the base of every interpolator.
template <class TTime = void, class TData = void>
class BaseInterpolator;

template <>
class BaseInterpolator<void, void> : public IDebugLogType {
 public:
  // Nothing in the game switches the drawing on.
  static inline bool renderDebugLines = false;
  static inline DebugHelper::LineAttributes resultDebugLineAttributes{platform::Color::magenta, 10.0f};

 protected:
  // A normalised time's value, whether the time answered by value or on the heap.
  template <class TNormalised>
  static float ValueOf(const TNormalised& normalised) {
    if constexpr (requires { normalised->normalisedValue(); }) {
      return normalised->normalisedValue();
    } else {
      return normalised.normalisedValue();
    }
  }
};

template <class TTime, class TData>
class BaseInterpolator : public BaseInterpolator<>, public IInterpolator<TTime, TData> {
 public:
  static constexpr std::size_t maxDataPoints = 3;

  class TimeDataPair {
   public:
    TimeDataPair(TTime pairTime, TData pairData) : time(std::move(pairTime)), data(std::move(pairData)) {}
    int CompareTo(const TimeDataPair& other) const { return time.CompareTo(other.time); }

    TTime time;
    TData data;
  };

  void Reset(const TTime& initialTime, const TData& initialData) override {
    dataToInterpolate.clear();
    dataToInterpolate.emplace_back(initialTime, initialData);
  }

  void AddDataPoint(const TTime& time, const TData& data) override {
    InsertDataPoint(TimeDataPair(time, data));
    while (dataToInterpolate.size() > maxDataPoints) RemoveFirst();
  }

  // Always between the two newest pairs.
  TData Interpolate(const TTime& time) override {
    switch (dataToInterpolate.size()) {
      case 1: return ExtrapolateFromSinglePoint(dataToInterpolate[0], time);
      case 2: return Interpolate(dataToInterpolate[0], dataToInterpolate[1], time);
      case 3: return Interpolate(dataToInterpolate[1], dataToInterpolate[2], time);
      default:
        throw ArgumentOutOfRangeException("Unexpected numer of data-points for interpolation.",
                                          "dataToInterpolate.Count");
    }
  }

  const std::vector<TimeDataPair>& DataPoints() const { return dataToInterpolate; }

 protected:
  BaseInterpolator(const TTime& initialTime, const TData& initialData) {
    dataToInterpolate.reserve(maxDataPoints + 1);
    dataToInterpolate.emplace_back(initialTime, initialData);
  }

  // Diagnostics only; the interpolators here log nothing.
  virtual void Log(std::string_view message) = 0;
  virtual TData ExtrapolateFromSinglePoint(const TimeDataPair& singlePoint, const TTime& currentTime) {
    (void)currentTime;
    return singlePoint.data;
  }
  virtual TData Interpolate(const TimeDataPair& from, const TimeDataPair& to, const TTime& currentTime) = 0;

  static float CalculateNormalisedTimeValue(const TimeDataPair& from, const TimeDataPair& to, const TTime& currentTime) {
    return ValueOf(from.time.CreateNormalisedTime(to.time, currentTime));
  }

  // Comparisons kept for a debugger's breakpoint; they have no effect.
  static void LogIfDifferent(const TData& from, const TData& to, const TTime& time) {
    (void)from, (void)to, (void)time;
  }

  std::vector<TimeDataPair> dataToInterpolate;

 private:
  // The class library's list search: an equal time's index (the new pair goes in
  // front of it), else the insertion point.
  void InsertDataPoint(TimeDataPair newPair) {
    int lo = 0;
    int hi = int(dataToInterpolate.size()) - 1;
    int at = -1;
    while (lo <= hi) {
      const int mid = lo + ((hi - lo) >> 1);
      const int order = dataToInterpolate[std::size_t(mid)].CompareTo(newPair);
      if (order == 0) {
        at = mid;
        break;
      }
      if (order < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    if (at < 0) at = lo;
    dataToInterpolate.insert(dataToInterpolate.begin() + at, std::move(newPair));
  }
  void RemoveFirst() { dataToInterpolate.erase(dataToInterpolate.begin()); }
};

}  // namespace tv::framework
