// The four timer kinds. Each expires through its driver (BaseTimer<>::Manipulator):
//   OneShotTimer          once, then Finished;
//   InfiniteRepeatTimer   every period, Restarting each time;
//   FiniteRepeatTimer     numRepeats + 1 times, completing on the last;
//   UpdateDependentTimer  once, on the engine's scaled game time, with pausing.
#pragma once

#include <memory>
#include <utility>

#include "framework/time/base_timer.hpp"

namespace tv::framework {

class OneShotTimer final : public BaseTimer<OneShotTimer> {
  TV_REFLECTABLE(OneShotTimer);

 public:
  class Callbacks final : public BaseTimer<OneShotTimer>::Callbacks {
   public:
    Callbacks(TimerHandler expiry, TimerHandler cancel)
        : BaseTimer<OneShotTimer>::Callbacks(std::move(expiry), std::move(cancel)) {}
  };

  OneShotTimer(platform::Ticks duration, std::shared_ptr<BaseTimer<OneShotTimer>::Callbacks> callbacks)
      : BaseTimer(duration, std::move(callbacks)) {}

 protected:
  TimerState HandleExpiry() override;
};

class InfiniteRepeatTimer final : public BaseTimer<InfiniteRepeatTimer> {
  TV_REFLECTABLE(InfiniteRepeatTimer);

 public:
  class Callbacks final : public BaseTimer<InfiniteRepeatTimer>::Callbacks {
   public:
    Callbacks(TimerHandler expiry, TimerHandler cancel)
        : BaseTimer<InfiniteRepeatTimer>::Callbacks(std::move(expiry), std::move(cancel)) {}
  };

  InfiniteRepeatTimer(platform::Ticks duration, std::shared_ptr<BaseTimer<InfiniteRepeatTimer>::Callbacks> callbacks)
      : BaseTimer(duration, std::move(callbacks)) {}

 protected:
  TimerState HandleExpiry() override;
};

class FiniteRepeatTimer final : public BaseTimer<FiniteRepeatTimer> {
  TV_REFLECTABLE(FiniteRepeatTimer);

 public:
  class Callbacks final : public BaseTimer<FiniteRepeatTimer>::Callbacks {
   public:
    Callbacks(TimerHandler expiry, TimerHandler complete, TimerHandler cancel)
        : BaseTimer<FiniteRepeatTimer>::Callbacks(std::move(expiry), std::move(cancel)) {
      onComplete.Add(std::move(complete));
    }

    platform::Event<FiniteRepeatTimer&> onComplete;

    void AddOnComplete(TimerHandler handler) { onComplete.Add(std::move(handler)); }
    bool RemoveOnComplete(const TimerHandler& handler) { return onComplete.Remove(handler); }
  };

  // ArgumentNullException for missing callbacks.
  FiniteRepeatTimer(platform::Ticks duration, int numRepeats, std::shared_ptr<Callbacks> callbacks);

  int numRepeats() const { return numRepeats_; }
  void set_numRepeats(int value) { numRepeats_ = value; }
  int repeatsRemaining() const { return repeatsRemaining_; }
  void set_repeatsRemaining(int value) { repeatsRemaining_ = value; }

 protected:
  TimerState HandleExpiry() override;

 private:
  std::shared_ptr<Callbacks> finiteCallbacks_;
  int numRepeats_;
  int repeatsRemaining_;
};

// Counts the engine's scaled game time (which stands still while the time scale is 0)
// from its construction; Start does not restart the count. Its expiry time is worked
// out from the game time left on every read; a written expiry time is kept but not read.
class UpdateDependentTimer final : public BaseTimer<UpdateDependentTimer> {
  TV_REFLECTABLE(UpdateDependentTimer);

 public:
  class Callbacks final : public BaseTimer<UpdateDependentTimer>::Callbacks {
   public:
    Callbacks(TimerHandler expiry, TimerHandler cancel)
        : BaseTimer<UpdateDependentTimer>::Callbacks(std::move(expiry), std::move(cancel)) {}
  };

  // Needs a running engine (its game time).
  UpdateDependentTimer(platform::Ticks duration,
                       std::shared_ptr<BaseTimer<UpdateDependentTimer>::Callbacks> callbacks);

  // MonotonicTime::now() plus the game time left.
  MonotonicTime expiryTime() const override;
  // While paused, what was left at the pause; else start + time paused + duration - game time now.
  platform::Ticks timeRemaining() const override;

  // Nothing when already in that state.
  void PauseTimer(bool pause);
  bool IsPaused() const { return isPaused_; }

 protected:
  TimerState HandleExpiry() override;

 private:
  double timeStarted_;
  bool isPaused_ = false;
  platform::Ticks timeRemainingOnPause_{0};
  double timeOnPause_ = 0;
  double totalTimePaused_ = 0;
};

}  // namespace tv::framework
