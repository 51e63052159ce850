// An estimate of real time from a remote party's answers. Each acquisition remembers the
// steady time it started at; its completion brings the remote time. The sample with the
// smallest half round trip wins, against an allowance for the drift since it was taken.
//
// Completions may arrive on any thread: every read and write of the estimate holds the
// object's lock. The object must outlive its acquisitions.
#pragma once

#include <limits>
#include <memory>
#include <mutex>

#include "framework/logging/debug_log_type.hpp"
#include "framework/time/monotonic_time_synchronisation.hpp"

namespace tv::framework {

class TrustedTime : public IMonotonicTimeSynchronisation, public IDebugLogType {
  TV_REFLECTABLE(TrustedTime);

 public:
  // Drift allowance, seconds per second (1/14400).
  static constexpr double MaximumDriftRate = 6.944444444444444e-05;
  // The longest round trip, in seconds, that is still used.
  static constexpr double MaximumAcquistionDuration = 30.0;

  class IAcquisition {
   public:
    virtual ~IAcquisition() = default;
    // The remote party's time, in seconds.
    virtual void Complete(double acquiredTime) = 0;
  };

  class AcquisitionHandle final : public IAcquisition {
   public:
    AcquisitionHandle(TrustedTime& owner, double time) : Owner(owner), Time(time) {}
    void Complete(double acquiredTime) override { Owner.EndAcquisition(Time, acquiredTime); }

    TrustedTime& Owner;
    // The steady time at which the acquisition started.
    const double Time;
  };

  TrustedTime() = default;
  TrustedTime(const TrustedTime&) = delete;
  TrustedTime& operator=(const TrustedTime&) = delete;

  std::shared_ptr<IAcquisition> StartAcquisition();

  // False with 0 while no sample was ever taken; else steady now plus SteadyDifference.
  bool TryGetRealTime(double& realTime) const;
  // Remote time minus steady time, in seconds (0 before the first sample).
  double SteadyDifference() const;
  MonotonicTime synchronisedMonotonicNow() const override;

 protected:
  void EndAcquisition(double startSteadyTime, double acquiredRemoteTime);

 private:
  mutable std::mutex lock_;
  double minimumAcquisitionOffset = std::numeric_limits<double>::infinity();
  double minimumAcquisitionOffsetSteadyTime = 0;  // 0: no sample yet
  MonotonicTimeSynchronisation monotonicTimeSynchronisation;
  double steadyDifference_ = 0;
};

}  // namespace tv::framework
