// Shifts the monotonic timeline onto another one (a remote party's, say) by a fixed
// difference that a resynchronisation sets.
#pragma once

#include "framework/time/monotonic_time.hpp"

namespace tv::framework {

class IMonotonicTimeSynchronisation {
 public:
  virtual ~IMonotonicTimeSynchronisation() = default;
  virtual MonotonicTime synchronisedMonotonicNow() const = 0;

 protected:
  IMonotonicTimeSynchronisation() = default;
  IMonotonicTimeSynchronisation(const IMonotonicTimeSynchronisation&) = default;
  IMonotonicTimeSynchronisation& operator=(const IMonotonicTimeSynchronisation&) = default;
};

class MonotonicTimeSynchronisation {
 public:
  // From now on `now` answers `syncTime` plus the monotonic time passed since.
  void ResynchroniseMonotonicNow(MonotonicTime syncTime) { synchronisedTimeDifference = syncTime - MonotonicTime::now(); }
  MonotonicTime now() const { return MonotonicTime::now().Add(synchronisedTimeDifference); }
  platform::Ticks difference() const { return synchronisedTimeDifference; }

 private:
  platform::Ticks synchronisedTimeDifference{0};
};

}  // namespace tv::framework
