/*
 * Estimates a remote clock, assuming that its answer was made halfway through the round trip.
 * StartAcquisition stores the steady time in a handle, whose Complete calls EndAcquisition; that
 * may adopt the sample and then realigns the monotonic timeline. Readers add the stored difference
 * to a fresh clock reading, so the estimate keeps running between samples.
 */
#include "framework/time/trusted_time.hpp"

#include "framework/time/steady_time.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(TrustedTime, void, "Tarvolin", TV_INTERFACES(IDebugLogType))
TV_TYPE_END

std::shared_ptr<TrustedTime::IAcquisition> TrustedTime::StartAcquisition() {
  return std::make_shared<AcquisitionHandle>(*this, SteadyTime::GetSteadyTimeNow());
}

void TrustedTime::EndAcquisition(double startSteadyTime, double acquiredRemoteTime) {
  std::lock_guard<std::mutex> guard(lock_);
  const double now = SteadyTime::GetSteadyTimeNow();
  const double roundTrip = now - startSteadyTime;
  if (roundTrip <= MaximumAcquistionDuration) {
    const double halfTrip = roundTrip * 0.5;
    // The threshold falls by the drift rate for every second the sample in use has aged, so
    // an old sample gets harder, not easier, to replace: the rule as it stands, kept.
    if (halfTrip < minimumAcquisitionOffset + (minimumAcquisitionOffsetSteadyTime - now) * MaximumDriftRate) {
      minimumAcquisitionOffset = halfTrip;
      minimumAcquisitionOffsetSteadyTime = now;
      // Started at 100 and answered at 102 with remote time 5000, the half trip is 1, so the
      // remote clock should now read 5001 and the difference is 4899.
      steadyDifference_ = halfTrip + acquiredRemoteTime - now;
    }
  }
  // Runs even when this sample was rejected, realigning the monotonic offset with the estimate in
  // use.
  if (minimumAcquisitionOffsetSteadyTime > 0) {
    const double steady = SteadyTime::GetSteadyTimeNow();
    monotonicTimeSynchronisation.ResynchroniseMonotonicNow(MonotonicTime::FromUnix(UnixTime(steady + steadyDifference_)));
  }
}

bool TrustedTime::TryGetRealTime(double& realTime) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!(minimumAcquisitionOffsetSteadyTime > 0)) {
    realTime = 0;
    return false;
  }
  realTime = SteadyTime::GetSteadyTimeNow() + steadyDifference_;
  return true;
}

double TrustedTime::SteadyDifference() const {
  std::lock_guard<std::mutex> guard(lock_);
  return steadyDifference_;
}

MonotonicTime TrustedTime::synchronisedMonotonicNow() const {
  std::lock_guard<std::mutex> guard(lock_);
  return monotonicTimeSynchronisation.now();
}

}  // namespace tv::framework
