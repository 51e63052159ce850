// The steady clock, monotonic and Unix time values and the synchronised timeline, all on
// the engine's stepped device clock.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "framework/startup/register_types.hpp"
#include "framework/time/monotonic_time.hpp"
#include "framework/time/monotonic_time_synchronisation.hpp"
#include "framework/time/steady_time.hpp"
#include "framework/time/unix_time.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using namespace std::chrono_literals;
using platform::Ticks;

// A tick is 100 ns, so there are ten million to a second. The cast cuts off any part of a tick
// instead of rounding.
constexpr Ticks Seconds(double seconds) { return Ticks(static_cast<std::int64_t>(seconds * 10'000'000)); }

class TimeSourcesTest : public platform::testing::EngineFixture {
 protected:
  TimeSourcesTest() {
    // One hour and 123.4567 ms after boot: the steady clock shows whole milliseconds.
    Config().elapsedSinceBootAtStart = std::chrono::duration_cast<Ticks>(1h) + Ticks(1'234'567);
    // The start time is set before the restart, so that the engine the tests use boots with it.
    Restart();
  }
};

TEST_F(TimeSourcesTest, TheSteadyClockCountsWholeMillisecondsOfTheDeviceClock) {
  // The clocks under test are static and look for a current engine themselves, so the tests that
  // read them call this first.
  engine();
  // The device clock stands at 3600.1234567 s, and the part below a millisecond is cut off. After
  // the step below, 3600.1339567 s gives 3600.133, where rounding would give 3600.134.
  EXPECT_EQ(SteadyTime::GetSteadyTimeNow(), 3600.123);
  EXPECT_EQ(SteadyTime::Now(), 3600.123);
  Step(1, 0.0105);  // 3600.1339567 s
  EXPECT_EQ(SteadyTime::GetSteadyTimeNow(), 3600.133);
  engine().Background(60);  // sleep counts
  EXPECT_EQ(SteadyTime::GetSteadyTimeNow(), 3660.133);
  EXPECT_EQ(MonotonicTime::now(), MonotonicTime(Seconds(3660.133)));
}

// The UnixTime is just a carrier here: its number counts seconds of the steady clock, not seconds
// since 1970, and passes through unchanged, negative values included. A value made this way has to
// be read back with FromUnixTime and not taken for a calendar date.
TEST_F(TimeSourcesTest, TheSteadyTimelineTravelsInAUnixTimeUnchanged) {
  engine();
  EXPECT_EQ(SteadyTime::UnixNow().TotalSeconds(), 3600.123);
  EXPECT_EQ(SteadyTime::ToUnixTime(12.5).TotalSeconds(), 12.5);
  EXPECT_EQ(SteadyTime::FromUnixTime(UnixTime(-7.25)), -7.25);
}

TEST_F(TimeSourcesTest, MonotonicArithmeticFollowsTheSteppedClock) {
  engine();
  const MonotonicTime start = MonotonicTime::now();
  // Quarter seconds are exact in binary and whole in milliseconds, so the differences below can be
  // compared without a tolerance.
  Step(4, 0.25);
  EXPECT_EQ(MonotonicTime::TimeUntilNow(start), 1s);
  EXPECT_EQ(MonotonicTime::now().TimeSince(start), 1s);
  EXPECT_EQ(MonotonicTime::now() - start, 1s);
  EXPECT_EQ(start.Add(1s), MonotonicTime::now());
  EXPECT_EQ(MonotonicTime::now().Subtract(1s), start);
  // The result is the receiver minus the argument, so asking an earlier time about a later one
  // gives a negative duration.
  EXPECT_EQ(start.TimeSince(MonotonicTime::now()), -1s);
}

TEST_F(TimeSourcesTest, TimesOrderByTheirTicks) {
  const MonotonicTime early(1s), late(2s);
  EXPECT_TRUE(early < late);
  EXPECT_TRUE(early <= late);
  EXPECT_TRUE(late > early);
  EXPECT_TRUE(late >= early);
  EXPECT_TRUE(early != late);
  EXPECT_TRUE(early == MonotonicTime(early));
  EXPECT_EQ(early.CompareTo(late), -1);
  EXPECT_EQ(late.CompareTo(early), 1);
  EXPECT_EQ(early.CompareTo(MonotonicTime(1s)), 0);
  EXPECT_EQ(early.CompareTo(platform::Boxed::From(late)), -1);
  EXPECT_EQ(MonotonicTime::Manipulator::GetTicks(late), 20'000'000);
  EXPECT_EQ(MonotonicTime::Manipulator::FromTicks(20'000'000), late);
}

// The first box holds 10,000,000, the tick count of the very time it is compared with, and is
// still refused: the boxed type has to match and nothing is converted. An empty box is refused
// too, instead of being ordered before every time.
TEST_F(TimeSourcesTest, ComparingWithAnythingButAMonotonicTimeIsAnInvalidCast) {
  const MonotonicTime time(1s);
  EXPECT_THROW_KIND_MSG(time.CompareTo(platform::Boxed(std::int64_t{10'000'000})), InvalidCastException,
                        "Specified cast is not valid.");
  EXPECT_THROW_KIND_MSG(time.CompareTo(platform::Boxed::From(UnixTime(1))), InvalidCastException,
                        "Specified cast is not valid.");
  EXPECT_THROW_KIND_MSG(time.CompareTo(platform::Boxed()), InvalidCastException, "Specified cast is not valid.");
}

// Days appear when there is at least one, so 26 hours start with "1.02". The fraction is either
// left out or written with seven digits.
TEST_F(TimeSourcesTest, TheTextIsTheDurationsStandardText) {
  const MonotonicTime time(24h + 2h + 3min + 4s + 500ms);
  EXPECT_EQ(time.ToString(), "1.02:03:04.5000000");
  EXPECT_EQ(MonotonicTime(-90s).ToString(), "-00:01:30");
  EXPECT_EQ(MonotonicTime::DebugInfo(time).now(), "1.02:03:04.5000000");
  engine();
  // The device clock is at 123.4567 ms past the hour, but the text ends in .1230000 because now()
  // has whole milliseconds.
  EXPECT_EQ(MonotonicTime::now().ToString(), "01:00:00.1230000");
}

TEST_F(TimeSourcesTest, TheHashIsTheDurationsHash) {
  // The two halves of the tick count combined: 0x1'00000002 gives 3.
  EXPECT_EQ(MonotonicTime::Manipulator::FromTicks(0x1'0000'0002).GetHashCode(), 3);
  // Equal times must hash alike, through the method and through std::hash, or a hashed container
  // would not find a key again.
  EXPECT_EQ(MonotonicTime(5s).GetHashCode(), MonotonicTime(5s).GetHashCode());
  EXPECT_EQ(std::hash<MonotonicTime>()(MonotonicTime(5s)), std::hash<MonotonicTime>()(MonotonicTime(5s)));
}

// 0.0625 s is exactly 62.5 ms, a true tie, and goes to 63; its negative goes to -63, so halves
// move away from zero. 1.0004 s is 1000.4 ms and becomes 1000. The way back does not round to
// milliseconds: 15,000,001 ticks give 1.5000001 s.
TEST_F(TimeSourcesTest, UnixSecondsBecomeMonotonicTimeRoundedToTheMillisecond) {
  struct Case {
    double seconds;
    Ticks expected;
  } const cases[] = {
      {1.0004, 1000ms}, {0.0625, 63ms}, {-0.0625, -63ms}, {-1.0004, -1000ms}, {0, 0ms}, {86400.5, 86400500ms},
  };
  for (const Case& c : cases) EXPECT_EQ(MonotonicTime::FromUnix(UnixTime(c.seconds)), MonotonicTime(c.expected)) << c.seconds;
  EXPECT_EQ(MonotonicTime(Ticks(15'000'001)).ToUnix().TotalSeconds(), 1.5000001);
}

// The range has to be checked before a double becomes a tick count, because converting a value
// that does not fit a 64-bit integer is undefined in C++. Not-a-Number has an error of its own.
TEST_F(TimeSourcesTest, SecondsOutsideTheDurationRangeAreRefused) {
  EXPECT_THROW_KIND_MSG(TimeSpanFromSeconds(1e300), OverflowException,
                        "TimeSpan overflowed because the duration is too long.");
  EXPECT_THROW_KIND_MSG(TimeSpanFromSeconds(-std::numeric_limits<double>::infinity()), OverflowException,
                        "TimeSpan overflowed because the duration is too long.");
  EXPECT_THROW_KIND_MSG(MonotonicTime::FromUnix(UnixTime(std::numeric_limits<double>::quiet_NaN())), ArgumentException,
                        "TimeSpan does not accept floating point Not-a-Number values.");
}

TEST_F(TimeSourcesTest, UnixTimeConvertsUtcTimePoints) {
  using namespace std::chrono;
  const platform::UtcTime newYear = time_point_cast<Ticks>(sys_days{2024y / January / 1});
  EXPECT_EQ(UnixTime::FromDateTime(newYear).TotalSeconds(), 1704067200.0);
  EXPECT_EQ(UnixTime::FromDateTime(UnixTime::UnixStartTime).TotalSeconds(), 0.0);
  EXPECT_EQ(UnixTime::FromSeconds(1704067200.0).DateTime(), newYear);
  // Rounded to the millisecond, half away from zero.
  EXPECT_EQ(UnixTime(1.0006).DateTime(), UnixTime::UnixStartTime + 1001ms);
  EXPECT_EQ(UnixTime(-1.0006).DateTime(), UnixTime::UnixStartTime - 1001ms);
  // This direction keeps the fraction: a quarter second after New Year comes back as .25.
  EXPECT_EQ(UnixTime::FromDateTime(newYear + 250ms).TotalSeconds(), 1704067200.25);
}

// There are two kinds of refusal. 1e15 and Not-a-Number are turned away as amounts to add. -7e10
// seconds is about 2,200 years, an amount that can be added, but counted back from 1970 it ends
// before the calendar begins, which gives the other message.
TEST_F(TimeSourcesTest, UnixTimesOutsideTheCalendarAreRefused) {
  EXPECT_THROW_KIND_MSG(UnixTime(1e15).DateTime(), ArgumentOutOfRangeException,
                        "Value to add was out of range. (Parameter 'value')");
  EXPECT_THROW_KIND_MSG(UnixTime(std::numeric_limits<double>::quiet_NaN()).DateTime(), ArgumentOutOfRangeException,
                        "Value to add was out of range. (Parameter 'value')");
  // Before the year 1.
  EXPECT_THROW_KIND_MSG(UnixTime(-7e10).DateTime(), ArgumentOutOfRangeException,
                        "The added or subtracted value results in an un-representable DateTime. (Parameter 'value')");
}

// What is stored is the difference from the monotonic clock, not a fixed time. Set to 10 s, the
// timeline reads 10.5 s after two steps of a quarter second. A new object has no difference, and a
// later call replaces the earlier one, even with a time before zero.
TEST_F(TimeSourcesTest, ASynchronisedTimelineKeepsItsDifferenceAsTheClockRuns) {
  engine();
  MonotonicTimeSynchronisation synchronisation;
  EXPECT_EQ(synchronisation.now(), MonotonicTime::now());
  synchronisation.ResynchroniseMonotonicNow(MonotonicTime(10s));
  EXPECT_EQ(synchronisation.now(), MonotonicTime(10s));
  Step(2, 0.25);
  EXPECT_EQ(synchronisation.now(), MonotonicTime(10500ms));
  synchronisation.ResynchroniseMonotonicNow(MonotonicTime(-1s));
  EXPECT_EQ(synchronisation.now(), MonotonicTime(-1s));
}

// Written without the fixture so that no engine runs. The readings come from the real system
// clock, so the test can just ask that they are positive and do not go backwards.
TEST(TimeSourcesWithoutEngine, TheSteadyClockFallsBackToTheSystemsBootClock) {
  ASSERT_EQ(platform::Engine::TryCurrent(), nullptr);
  const double first = SteadyTime::GetSteadyTimeNow();
  EXPECT_GT(first, 0.0);
  EXPECT_GE(SteadyTime::GetSteadyTimeNow(), first);
}

}  // namespace
}  // namespace tv::framework::testing
