// Timers measure a duration against the monotonic clock and report through callbacks.
// They are passive: a driver starts them (BaseTimer<>::Manipulator::StartTimer) and, once
// MonotonicTime::now() has reached the expiry time, hands them their expiry
// (HandleTimerExpiry), whose answer says whether the timer runs again.
//
// Subscribing to and unsubscribing from the callbacks is safe from any thread (each change
// swaps in a new subscriber list); everything else is main-thread work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/execution/handle.hpp"
#include "framework/time/monotonic_time.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

// What an expiry leaves the timer in. Updating is the state of a timer that has not expired.
enum class TimerState : std::int32_t { Updating = 0, Restarting = 1, Finished = 2 };
TV_ENUM(TimerState, Updating, Restarting, Finished)

class ITimer : public IHandle {
  TV_REFLECTABLE(ITimer);

 public:
  virtual MonotonicTime expiryTime() const = 0;
  virtual platform::Ticks duration() const = 0;
  virtual platform::Ticks timeRemaining() const = 0;
};

template <class TTimer>
class ITimerCallbacks {
 public:
  using TimerHandler = platform::Delegate<void(TTimer&)>;

  virtual ~ITimerCallbacks() = default;

  virtual void AddOnExpiry(TimerHandler handler) = 0;
  virtual bool RemoveOnExpiry(const TimerHandler& handler) = 0;
  virtual void AddOnCancel(TimerHandler handler) = 0;
  virtual bool RemoveOnCancel(const TimerHandler& handler) = 0;

 protected:
  ITimerCallbacks() = default;
  ITimerCallbacks(const ITimerCallbacks&) = default;
  ITimerCallbacks& operator=(const ITimerCallbacks&) = default;
};

template <class TTimer = void>
class BaseTimer;

template <>
class BaseTimer<void> : public ITimer {
  TV_REFLECTABLE(BaseTimer<void>);

 public:
  // What a timer driver needs, and only it.
  class Manipulator {
   public:
    Manipulator() = delete;
    static void StartTimer(BaseTimer& timer) { timer.Start(); }
    static TimerState HandleTimerExpiry(BaseTimer& timer) { return timer.HandleExpiry(); }
  };

  MonotonicTime expiryTime() const override { return expiryTime_; }
  virtual void set_expiryTime(MonotonicTime time) { expiryTime_ = time; }
  // Expiry time minus now: negative once expired.
  platform::Ticks timeRemaining() const override { return expiryTime().TimeSince(MonotonicTime::now()); }
  platform::Ticks duration() const override { return duration_; }
  MonotonicTime startTime() const { return startTime_; }

  // The elapsed share of the duration: 0 until time has elapsed, above 1 after expiry
  // (never capped). A zero duration gives infinity once anything has elapsed.
  float NormalizedTime() const;

  bool Cancel() override = 0;

  // The timer's serialisable data: "[OneShotTimer: expiryTime=..., duration=..., ...]".
  std::string ToString() const;

 protected:
  explicit BaseTimer(platform::Ticks duration) : duration_(duration) {}

  // Measures the duration from now.
  virtual void Start();
  virtual TimerState HandleExpiry() = 0;
  // The next period starts at the scheduled expiry, not at the moment of handling, so
  // handling late does not make the timer drift.
  void AdvancePeriod();

  MonotonicTime startTime_;
  MonotonicTime expiryTime_;
  platform::Ticks duration_;
};

template <class TTimer>
class BaseTimer : public BaseTimer<void> {
 public:
  class Callbacks : public ITimerCallbacks<TTimer> {
   public:
    using typename ITimerCallbacks<TTimer>::TimerHandler;

    Callbacks() = default;
    Callbacks(TimerHandler expiry, TimerHandler cancel) {
      onExpiry.Add(std::move(expiry));
      onCancel.Add(std::move(cancel));
    }

    platform::Event<TTimer&> onExpiry;
    platform::Event<TTimer&> onCancel;

    void AddOnExpiry(TimerHandler handler) override { onExpiry.Add(std::move(handler)); }
    bool RemoveOnExpiry(const TimerHandler& handler) override { return onExpiry.Remove(handler); }
    void AddOnCancel(TimerHandler handler) override { onCancel.Add(std::move(handler)); }
    bool RemoveOnCancel(const TimerHandler& handler) override { return onCancel.Remove(handler); }
  };

  const std::shared_ptr<Callbacks>& callbacks() const { return callbacks_; }

  // Tells the cancel subscribers; the timer itself keeps its times.
  bool Cancel() override {
    callbacks_->onCancel(Self());
    return true;
  }

 protected:
  // ArgumentNullException for missing callbacks.
  BaseTimer(platform::Ticks duration, std::shared_ptr<Callbacks> callbacks)
      : BaseTimer<void>(duration), callbacks_(std::move(callbacks)) {
    if (!callbacks_) throw ArgumentNullException("callbacks");
  }

  TTimer& Self() { return static_cast<TTimer&>(*this); }
  void RaiseExpiry() { callbacks_->onExpiry(Self()); }

 private:
  std::shared_ptr<Callbacks> callbacks_;
};

}  // namespace tv::framework
