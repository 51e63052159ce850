// The four timers under the stepped clock. The test is the timers' driver: it starts
// them and hands them their expiry once the monotonic clock has reached it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/startup/register_types.hpp"
#include "framework/time/timers.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using platform::Ticks;
using Manipulator = BaseTimer<>::Manipulator;

class TimerTest : public platform::testing::EngineFixture {
 protected:

  // Steps whole quarter seconds, so the clocks stay exact.
  void Advance(double seconds) { Step(static_cast<int>(seconds * 4), 0.25); }

  // What a driver does each frame: hand over every expiry that is due.
  std::vector<TimerState> Drive(BaseTimer<>& timer) {
    std::vector<TimerState> states;
    // The expiry is read again in each round because handling it moves a repeating timer on to its
    // next one. A timer handled late can so give several states in one call.
    while (MonotonicTime::now() >= timer.expiryTime()) {
      states.push_back(Manipulator::HandleTimerExpiry(timer));
      // A finished timer keeps its expiry in the past, so without this the loop would go on
      // handing it over.
      if (states.back() == TimerState::Finished) break;
    }
    return states;
  }

  // A journal of callbacks: "<event>" per call.
  template <class TTimer>
  typename ITimerCallbacks<TTimer>::TimerHandler Note(std::string event) {
    // The event text is copied into the handler, but the journal belongs to the fixture, so the
    // callbacks must not be called after the test.
    return typename ITimerCallbacks<TTimer>::TimerHandler([this, event](TTimer&) { journal.push_back(event); });
  }

  std::vector<std::string> journal;
};

TEST_F(TimerTest, AOneShotTimerMeasuresItsDurationAndExpiresOnce) {
  engine();
  OneShotTimer* expired = nullptr;
  // The second handler, for cancelling, is left empty: the callbacks object must exist, its
  // handlers need not.
  auto callbacks = std::make_shared<OneShotTimer::Callbacks>(
      OneShotTimer::Callbacks::TimerHandler([&](OneShotTimer& timer) { expired = &timer; }), nullptr);
  OneShotTimer timer(5s, callbacks);
  // The clock does not move between this line and the start, so both give the same time.
  const MonotonicTime started = MonotonicTime::now();
  Manipulator::StartTimer(timer);
  EXPECT_EQ(timer.startTime(), started);
  EXPECT_EQ(timer.expiryTime(), started.Add(5s));
  EXPECT_EQ(timer.duration(), 5s);
  EXPECT_EQ(timer.timeRemaining(), 5s);
  // The share is the time used divided by the duration: 0 of 5 s here, 2.5 of 5 s gives 0.5, and
  // 7.5 of 5 s gives 1.5 at the end.
  EXPECT_EQ(timer.NormalizedTime(), 0.f);

  Advance(2.5);
  EXPECT_EQ(timer.timeRemaining(), 2500ms);
  EXPECT_EQ(timer.NormalizedTime(), 0.5f);
  EXPECT_TRUE(Drive(timer).empty());
  EXPECT_EQ(expired, nullptr);

  Advance(2.5);
  EXPECT_THAT(Drive(timer), ElementsAre(TimerState::Finished));
  EXPECT_EQ(expired, &timer);

  // Past expiry the remaining time goes negative and the share is not capped.
  Advance(2.5);
  EXPECT_EQ(timer.timeRemaining(), -2500ms);
  EXPECT_EQ(timer.NormalizedTime(), 1.5f);
}

// An expiry of zero lies an hour in the past on this clock. A driver that compares it with the
// present time would find the timer long overdue, so StartTimer has to come before the timer is
// driven.
TEST_F(TimerTest, BeforeStartTheExpiryTimeIsZero) {
  engine();  // one hour after boot
  OneShotTimer timer(5s, std::make_shared<OneShotTimer::Callbacks>(nullptr, nullptr));
  EXPECT_EQ(timer.expiryTime(), MonotonicTime());
  EXPECT_EQ(timer.timeRemaining(), -1h);
  EXPECT_EQ(timer.NormalizedTime(), 721.f);  // (5 + 3600) / 5
}

// After 3.5 s the expiries at 1, 2 and 3 s are due. One is handed over by hand and Drive finds the
// other two, which leaves the next at 4 s. Counting each period from the moment of handling would
// instead put it at 4.5 s, and the delay would stay in the schedule.
TEST_F(TimerTest, AnInfiniteTimerHandledLateKeepsItsSchedule) {
  engine();
  auto callbacks = std::make_shared<InfiniteRepeatTimer::Callbacks>(Note<InfiniteRepeatTimer>("expiry"), nullptr);
  InfiniteRepeatTimer timer(1s, callbacks);
  Manipulator::StartTimer(timer);
  const MonotonicTime started = timer.startTime();

  Advance(3.5);
  // The next period runs from the scheduled expiry, which may already have passed.
  EXPECT_EQ(Manipulator::HandleTimerExpiry(timer), TimerState::Restarting);
  EXPECT_EQ(timer.startTime(), started.Add(1s));
  EXPECT_EQ(timer.expiryTime(), started.Add(2s));
  EXPECT_LT(timer.expiryTime(), MonotonicTime::now());
  EXPECT_THAT(Drive(timer), ElementsAre(TimerState::Restarting, TimerState::Restarting));
  EXPECT_EQ(timer.expiryTime(), started.Add(4s));
  EXPECT_EQ(journal.size(), 3u);

  Advance(0.5);
  EXPECT_THAT(Drive(timer), ElementsAre(TimerState::Restarting));
  EXPECT_EQ(timer.expiryTime(), started.Add(5s));
}

// With 2 repeats the timer expires three times, at 1, 2 and 3 s, and the last expiry is followed
// by the completion. A count of zero or below gives a single expiry, and a negative count is kept
// as it was given.
TEST_F(TimerTest, AFiniteTimerExpiresOnceMoreThanItRepeatsAndCompletesOnTheLast) {
  struct Case {
    int numRepeats;
    std::vector<TimerState> states;
    std::vector<std::string> journal;
  } const cases[] = {
      {0, {TimerState::Finished}, {"expiry", "complete"}},
      {2,
       {TimerState::Restarting, TimerState::Restarting, TimerState::Finished},
       {"expiry", "expiry", "expiry", "complete"}},
      {-3, {TimerState::Finished}, {"expiry", "complete"}},
  };
  engine();
  for (const Case& c : cases) {
    journal.clear();
    auto callbacks = std::make_shared<FiniteRepeatTimer::Callbacks>(
        Note<FiniteRepeatTimer>("expiry"), Note<FiniteRepeatTimer>("complete"), Note<FiniteRepeatTimer>("cancel"));
    FiniteRepeatTimer timer(1s, c.numRepeats, callbacks);
    EXPECT_EQ(timer.numRepeats(), c.numRepeats);
    EXPECT_EQ(timer.repeatsRemaining(), c.numRepeats);
    Manipulator::StartTimer(timer);
    std::vector<TimerState> states;
    // The longest case needs three seconds. The limit of five turns a timer that does not finish
    // into a failed comparison instead of an endless loop.
    for (int second = 0; second < 5; ++second) {
      Advance(1);
      for (TimerState state : Drive(timer)) states.push_back(state);
      if (!states.empty() && states.back() == TimerState::Finished) break;
    }
    EXPECT_EQ(states, c.states) << c.numRepeats;
    EXPECT_EQ(journal, c.journal) << c.numRepeats;
  }
}

TEST_F(TimerTest, AFiniteTimersCountsCanBeChangedWhileItRuns) {
  engine();
  auto callbacks = std::make_shared<FiniteRepeatTimer::Callbacks>(nullptr, Note<FiniteRepeatTimer>("complete"), nullptr);
  FiniteRepeatTimer timer(1s, 5, callbacks);
  Manipulator::StartTimer(timer);
  Advance(1);
  EXPECT_THAT(Drive(timer), ElementsAre(TimerState::Restarting));
  EXPECT_EQ(timer.repeatsRemaining(), 4);
  // The remaining count decides whether the timer restarts: with 0 left the next expiry finishes
  // it, although 4 were left before.
  timer.set_repeatsRemaining(0);
  // Writing the total does not touch what is left; if it set the remaining count to 1, the next
  // expiry would restart the timer.
  timer.set_numRepeats(1);
  Advance(1);
  EXPECT_THAT(Drive(timer), ElementsAre(TimerState::Finished));
  EXPECT_EQ(timer.numRepeats(), 1);
  EXPECT_THAT(journal, ElementsAre("complete"));
}

TEST_F(TimerTest, CancellingTellsTheCancelSubscribersOnly) {
  engine();
  auto callbacks = std::make_shared<OneShotTimer::Callbacks>(Note<OneShotTimer>("expiry"), Note<OneShotTimer>("cancel"));
  OneShotTimer timer(1s, callbacks);
  Manipulator::StartTimer(timer);
  EXPECT_TRUE(timer.Cancel());
  EXPECT_THAT(journal, ElementsAre("cancel"));
}

// The handlers are kept in variables because removal needs the same handler that was added. Remove
// returns whether it found one: "second" was added for expiry and not for cancelling, so taking it
// off the cancel list gives false.
TEST_F(TimerTest, SubscribersJoinAndLeaveThroughTheCallbacksInterface) {
  engine();
  auto callbacks = std::make_shared<OneShotTimer::Callbacks>(nullptr, nullptr);
  ITimerCallbacks<OneShotTimer>& subscriptions = *callbacks;
  const auto first = Note<OneShotTimer>("first");
  const auto second = Note<OneShotTimer>("second");
  subscriptions.AddOnExpiry(first);
  subscriptions.AddOnExpiry(second);
  subscriptions.AddOnCancel(first);
  EXPECT_TRUE(subscriptions.RemoveOnExpiry(first));
  EXPECT_FALSE(subscriptions.RemoveOnCancel(second));
  OneShotTimer timer(1s, callbacks);
  Manipulator::StartTimer(timer);
  Advance(1);
  Drive(timer);
  // Cancelling after the expiry still tells the cancel subscribers, which puts "first" behind
  // "second" in the journal.
  timer.Cancel();
  EXPECT_THAT(journal, ElementsAre("second", "first"));
}

// The null is refused in the constructor, so a timer that exists has its callbacks object and the
// mistake shows where the timer is made.
TEST_F(TimerTest, ATimerNeedsItsCallbacks) {
  EXPECT_THROW_KIND_MSG(OneShotTimer(1s, nullptr), ArgumentNullException, "Value cannot be null. (Parameter 'callbacks')");
  EXPECT_THROW_KIND_MSG(FiniteRepeatTimer(1s, 1, nullptr), ArgumentNullException,
                        "Value cannot be null. (Parameter 'callbacks')");
}

TEST_F(TimerTest, AGameTimeTimerFollowsTheScaledGameClock) {
  engine();
  auto callbacks = std::make_shared<UpdateDependentTimer::Callbacks>(Note<UpdateDependentTimer>("expiry"), nullptr);
  platform::Time::SetTimeScale(0.5f);
  UpdateDependentTimer timer(2s, callbacks);
  EXPECT_EQ(timer.timeRemaining(), 2s);
  Advance(1);  // half a second of game time
  EXPECT_EQ(timer.timeRemaining(), 1500ms);
  // The expiry is worked out as the present time plus what is left, as if game time ran at full
  // speed from now on. At half speed it moves away: first 2 s after construction, now 2.5 s after
  // it.
  EXPECT_EQ(timer.expiryTime(), MonotonicTime::now().Add(1500ms));

  // Start does not restart the count, which runs from construction.
  Manipulator::StartTimer(timer);
  EXPECT_EQ(timer.timeRemaining(), 1500ms);

  // With the game clock stopped, ten seconds of real time take nothing off the timer.
  platform::Time::SetTimeScale(0.f);
  Advance(10);
  EXPECT_EQ(timer.timeRemaining(), 1500ms);

  platform::Time::SetTimeScale(1.f);
  Advance(1.5);
  EXPECT_EQ(timer.timeRemaining(), 0s);
  // The remaining time is exactly zero, so the expiry equals the present time, which Drive already
  // counts as due.
  EXPECT_THAT(Drive(timer), ElementsAre(TimerState::Finished));
  EXPECT_THAT(journal, ElementsAre("expiry"));
}

// The game clock runs on while the timer is paused. Of the 4 s, one passes before the pause and
// one after it, while the two in between do not count, which leaves 2 s.
TEST_F(TimerTest, PausingAGameTimeTimerHoldsWhatIsLeft) {
  engine();
  UpdateDependentTimer timer(4s, std::make_shared<UpdateDependentTimer::Callbacks>(nullptr, nullptr));
  Advance(1);
  timer.PauseTimer(true);
  EXPECT_TRUE(timer.IsPaused());
  Advance(1);
  EXPECT_EQ(timer.timeRemaining(), 3s);
  timer.PauseTimer(true);  // already paused: what was left stays as it was
  Advance(1);
  EXPECT_EQ(timer.timeRemaining(), 3s);
  timer.PauseTimer(false);  // two seconds paused
  EXPECT_FALSE(timer.IsPaused());
  EXPECT_EQ(timer.timeRemaining(), 3s);
  timer.PauseTimer(false);  // not paused: nothing changes
  Advance(1);
  EXPECT_EQ(timer.timeRemaining(), 2s);
}

// The written value of 1 s has no effect on what is read, since the getter derives the expiry from
// the time left. A game-time timer cannot be moved through this setter.
TEST_F(TimerTest, AGameTimeTimersWrittenExpiryIsNotRead) {
  engine();
  UpdateDependentTimer timer(4s, std::make_shared<UpdateDependentTimer::Callbacks>(nullptr, nullptr));
  timer.set_expiryTime(MonotonicTime(1s));
  EXPECT_EQ(timer.expiryTime(), MonotonicTime::now().Add(4s));
}

TEST_F(TimerTest, TheTextShowsTheSerialisableData) {
  engine();
  OneShotTimer timer(5s, std::make_shared<OneShotTimer::Callbacks>(nullptr, nullptr));
  Manipulator::StartTimer(timer);
  EXPECT_EQ(timer.ToString(), "[OneShotTimer: expiryTime=01:00:05, duration=00:00:05, timeRemaining=00:00:05]");
  // This timer is not started, so its text shows an expiry of zero and, with the clock one hour
  // after boot, a remaining time of minus one hour.
  FiniteRepeatTimer finite(250ms, 2, std::make_shared<FiniteRepeatTimer::Callbacks>(nullptr, nullptr, nullptr));
  EXPECT_EQ(finite.ToString(),
            "[FiniteRepeatTimer: expiryTime=00:00:00, duration=00:00:00.2500000, timeRemaining=-01:00:00, "
            "numRepeats=2, repeatsRemaining=2]");
}

}  // namespace
}  // namespace tv::framework::testing
