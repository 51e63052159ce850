/*
 * Defines what each timer kind does when it expires and how the time left is worked out.
 * HandleExpiry raises the expiry callbacks first, then returns a TimerState that tells its caller
 * whether the timer is finished or restarting; the repeating kinds move on to their next period in
 * between. UpdateDependentTimer replaces the base's time readings with ones based on game time.
 */
#include "framework/time/timers.hpp"

#include "framework/reflection/type_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"

namespace tv::framework {

TV_TYPE(ITimer, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(BaseTimer<void>, void, "Tarvolin", TV_ABSTRACT, TV_NAME("BaseTimer"), TV_INTERFACES(ITimer))
  TV_PROPERTY(expiryTime, &BaseTimer<void>::expiryTime, &BaseTimer<void>::set_expiryTime)
  TV_PROPERTY(duration, &BaseTimer<void>::duration, nullptr)
  TV_PROPERTY(timeRemaining, &BaseTimer<void>::timeRemaining, nullptr)
  TV_METHOD(ToString)
TV_TYPE_END

TV_TYPE(OneShotTimer, BaseTimer<void>, "Tarvolin")
TV_TYPE_END

TV_TYPE(InfiniteRepeatTimer, BaseTimer<void>, "Tarvolin")
TV_TYPE_END

TV_TYPE(FiniteRepeatTimer, BaseTimer<void>, "Tarvolin")
  TV_PROPERTY(numRepeats, &FiniteRepeatTimer::numRepeats, &FiniteRepeatTimer::set_numRepeats)
  TV_PROPERTY(repeatsRemaining, &FiniteRepeatTimer::repeatsRemaining, &FiniteRepeatTimer::set_repeatsRemaining)
TV_TYPE_END

TV_TYPE(UpdateDependentTimer, BaseTimer<void>, "Tarvolin")
  TV_PROPERTY(IsPaused, &UpdateDependentTimer::IsPaused, nullptr)
TV_TYPE_END

namespace {

double Seconds(platform::Ticks ticks) { return double(ticks.count()) / double(platform::Ticks::period::den); }

}  // namespace

// ---- every timer -------------------------------------------------------------------

void BaseTimer<void>::Start() {
  startTime_ = MonotonicTime::now();
  // Derived from the stored start, not a second clock reading, so the two lie exactly one duration
  // apart.
  expiryTime_ = startTime_.Add(duration_);
}

void BaseTimer<void>::AdvancePeriod() {
  // The next period begins at the old expiry, not at the current time, so late handling adds no
  // drift: a 5 s timer due at 10 s but handled at 10.3 s is next due at 15 s. After a long delay
  // the new expiry can already be past.
  startTime_ = expiryTime_;
  expiryTime_ = expiryTime_.Add(duration_);
}

float BaseTimer<void>::NormalizedTime() const {
  const double elapsed = Seconds(duration() - timeRemaining());
  // Nothing elapsed gives 0. There is no upper clamp: if timeRemaining reports -1 s on a 5 s
  // timer, the result is 1.2.
  if (!(elapsed > 0)) return 0.f;
  return float(elapsed / Seconds(duration()));
}

std::string BaseTimer<void>::ToString() const { return TypeHelper::GetStringForSerialisableData(*this); }

// ---- the kinds ---------------------------------------------------------------------

TimerState OneShotTimer::HandleExpiry() {
  RaiseExpiry();
  return TimerState::Finished;
}

TimerState InfiniteRepeatTimer::HandleExpiry() {
  RaiseExpiry();
  // Advancing after the callbacks lets handlers still see the period that has just ended.
  AdvancePeriod();
  return TimerState::Restarting;
}

// The base receives a copy of the pointer because it is initialised before the members; moving it
// there would leave finiteCallbacks_ empty.
FiniteRepeatTimer::FiniteRepeatTimer(platform::Ticks duration, int numRepeats, std::shared_ptr<Callbacks> callbacks)
    : BaseTimer(duration, callbacks), finiteCallbacks_(std::move(callbacks)),
      numRepeats_(numRepeats), repeatsRemaining_(numRepeats) {}

TimerState FiniteRepeatTimer::HandleExpiry() {
  RaiseExpiry();
  // Tested before the decrement, so numRepeats of 2 expires three times: the count goes 2, 1, 0
  // and the third expiry completes. It is read after RaiseExpiry, so a handler that sets
  // repeatsRemaining changes the outcome.
  if (repeatsRemaining_ <= 0) {
    finiteCallbacks_->onComplete(*this);
    return TimerState::Finished;
  }
  --repeatsRemaining_;
  AdvancePeriod();
  return TimerState::Restarting;
}

UpdateDependentTimer::UpdateDependentTimer(platform::Ticks duration,
                                           std::shared_ptr<BaseTimer<UpdateDependentTimer>::Callbacks> callbacks)
    : BaseTimer(duration, std::move(callbacks)), timeStarted_(platform::Time::TimeSinceStartAsDouble()) {}

platform::Ticks UpdateDependentTimer::timeRemaining() const {
  if (isPaused_) return timeRemainingOnPause_;
  // Paused time pushes the end back: started at 100 with a duration of 10 and 4 paused, the end is
  // 114, so at 111 there are 3 seconds left.
  const double left = timeStarted_ + totalTimePaused_ + Seconds(duration()) - platform::Time::TimeSinceStartAsDouble();
  return platform::SecondsToTicks(left);
}

// During a pause the remainder is fixed, so this answer moves forward with the steady clock.
MonotonicTime UpdateDependentTimer::expiryTime() const { return MonotonicTime::now().Add(timeRemaining()); }

void UpdateDependentTimer::PauseTimer(bool pause) {
  if (pause == isPaused_) return;
  if (pause) {
    // Must run while isPaused_ is still false; otherwise timeRemaining would return the value
    // stored by an earlier pause.
    timeRemainingOnPause_ = timeRemaining();
    timeOnPause_ = platform::Time::TimeSinceStartAsDouble();
  } else {
    totalTimePaused_ += platform::Time::TimeSinceStartAsDouble() - timeOnPause_;
  }
  isPaused_ = pause;
}

TimerState UpdateDependentTimer::HandleExpiry() {
  RaiseExpiry();
  return TimerState::Finished;
}

}  // namespace tv::framework
