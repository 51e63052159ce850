// Trusted time on the stepped device clock: which remote answers are taken, and what the
// estimate then reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "framework/time/steady_time.hpp"
#include "framework/time/trusted_time.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {
namespace {

using namespace std::chrono_literals;

class TrustedTimeTest : public platform::testing::EngineFixture {
 protected:
  // An acquisition whose answer, `remoteTime`, comes back after `roundTrip` seconds.
  void Acquire(double roundTrip, double remoteTime) {
    auto acquisition = trusted.StartAcquisition();
    if (roundTrip > 0) Step(1, roundTrip);
    acquisition->Complete(remoteTime);
  }

  double RealTime() const {
    double realTime = -1;
    EXPECT_TRUE(trusted.TryGetRealTime(realTime));
    return realTime;
  }

  TrustedTime trusted;
};

TEST_F(TrustedTimeTest, BeforeAnyAnswerThereIsNoRealTime) {
  engine();
  double realTime = 99;
  EXPECT_FALSE(trusted.TryGetRealTime(realTime));
  EXPECT_EQ(realTime, 0);
  EXPECT_EQ(trusted.SteadyDifference(), 0);
  EXPECT_EQ(trusted.synchronisedMonotonicNow(), MonotonicTime::now());
}

TEST_F(TrustedTimeTest, ARoundTripOfThirtySecondsIsTheLongestUsed) {
  struct Case {
    double roundTrip;
    bool used;
  } const cases[] = {{30.0, true}, {30.001, false}, {0.5, true}, {31, false}};
  for (const Case& c : cases) {
    TrustedTime fresh;
    engine();
    auto acquisition = fresh.StartAcquisition();
    Step(1, c.roundTrip);
    acquisition->Complete(1'000'000);
    double realTime = -1;
    EXPECT_EQ(fresh.TryGetRealTime(realTime), c.used) << c.roundTrip;
    if (c.used) {
      // Half the round trip is credited to the answer's travel back.
      EXPECT_NEAR(realTime, 1'000'000 + c.roundTrip * 0.5, 1e-6) << c.roundTrip;
    } else {
      EXPECT_EQ(realTime, 0) << c.roundTrip;
    }
  }
}

TEST_F(TrustedTimeTest, ATakenSampleShiftsTheClocksOntoTheRemoteTimeline) {
  engine();  // the steady clock reads 3600 s
  Acquire(2, 1'000'000);
  EXPECT_EQ(trusted.SteadyDifference(), 1 + 1'000'000 - 3602.0);
  EXPECT_EQ(RealTime(), 1'000'001);
  EXPECT_EQ(trusted.synchronisedMonotonicNow(), MonotonicTime(1'000'001s));
  Step(4, 0.25);
  EXPECT_EQ(RealTime(), 1'000'002);
  EXPECT_EQ(trusted.synchronisedMonotonicNow(), MonotonicTime(1'000'002s));
}

TEST_F(TrustedTimeTest, OnlyASmallerHalfRoundTripReplacesTheSampleInUse) {
  engine();
  Acquire(2, 1'000'000);  // half trip 1 s, real time 1'000'001 at steady 3602
  Acquire(3, 5'000'000);  // worse: ignored
  EXPECT_EQ(RealTime(), 1'000'004);
  Acquire(1, 2'000'000);  // better: taken
  EXPECT_EQ(RealTime(), 2'000'000.5);
}

// The threshold falls by the drift rate for every second the sample in use has aged, so
// after two hours a sample with half the first one's uncertainty is no longer good enough.
TEST_F(TrustedTimeTest, TheAcceptanceThresholdFallsAsTheSampleInUseAges) {
  engine();
  Acquire(2, 1'000'000);  // half trip 1 s
  Step(1, 7200);
  // 0.5 < 1 + (3602 - 10803) / 14400 = 0.49993...: not taken.
  Acquire(1, 9'000'000);
  EXPECT_EQ(RealTime(), 1'000'000 + 1 + 7201);
  // 0.25 is below the threshold: taken.
  Acquire(0.5, 9'000'000);
  EXPECT_EQ(RealTime(), 9'000'000.25);
}

TEST_F(TrustedTimeTest, CompletionsMayArriveOnAnyThread) {
  engine();
  std::vector<std::shared_ptr<TrustedTime::IAcquisition>> acquisitions;
  for (int i = 0; i < 8; ++i) acquisitions.push_back(trusted.StartAcquisition());
  Step(1, 0.25);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      acquisitions[std::size_t(i)]->Complete(1000.0 * (i + 1));
    });
  }
  go = true;
  for (int i = 0; i < 200; ++i) {
    double realTime = 0;
    (void)trusted.TryGetRealTime(realTime);
    (void)trusted.synchronisedMonotonicNow();
  }
  for (auto& thread : threads) thread.join();
  // Equal round trips: whichever came first stays, the others are no better.
  const double realTime = RealTime();
  const double answer = realTime - 0.125;
  EXPECT_EQ(answer, 1000.0 * std::round(answer / 1000.0));
  EXPECT_GE(answer, 1000.0);
  EXPECT_LE(answer, 8000.0);
}

}  // namespace
}  // namespace tv::framework::testing
