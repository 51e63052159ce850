// Interpolators over their three-sample buffer, the monotonic time base, the two
// error corrections and the Interpolation facade.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/motion/interpolation.hpp"
#include "framework/motion/interpolators.hpp"
#include "framework/time/monotonic_time.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::Quaternion;
using platform::Vector3;
using Time = MonotonicInterpolationTime;

// Checks how timed samples become a current value. An interpolator keeps a short list of samples
// sorted by time, turns the requested time into a ratio over the span of its two newest samples,
// and applies that ratio to their data without clamping. An error correction can add a difference
// that fades to nothing over a window. The facade owns the sequence: it interpolates, applies any
// correction, stores the result and then calls its listeners, so samples and corrections must be
// set before a calculation.
Time At(double seconds) { return Time(MonotonicTime(TimeSpanFromSeconds(seconds))); }
platform::Ticks Seconds(double seconds) { return TimeSpanFromSeconds(seconds); }

// Compares axis by axis, so the tolerance applies to each component and not to the distance.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

// Exposes the buffer's times.
class LinearProbe : public Vector3LinearInterpolator<Time> {
 public:
  using Vector3LinearInterpolator<Time>::Vector3LinearInterpolator;
  // Gives the sample times in buffer order, as seconds since the default-constructed time, so a
  // test sees both which samples survived and how they are sorted.
  std::vector<double> Times() const {
    std::vector<double> out;
    for (const auto& pair : DataPoints()) out.push_back(TotalSeconds(pair.time.monotonicTime.TimeSince(MonotonicTime())));
    return out;
  }
};

// A second implementation of the time interface, used to show that monotonic times accept only
// their own kind. Its overrides exist because the interface demands them; the tests pass it as an
// argument and expect the cast to fail.
class ForeignTime final : public IInterpolationTime {
 public:
  int CompareTo(const IInterpolationTime&) const override { return 0; }
  std::unique_ptr<INormalisedTime> CreateNormalisedTime(const IInterpolationTime&,
                                                        const IInterpolationTime&) const override {
    return nullptr;
  }
};

TEST(MonotonicInterpolationTimeTest, ASpanGivesAnUnclampedRatioAndAnEmptySpanTheConstantOne) {
  // The ratio is (current - start) / (end - start), here 1.5 / 2. The two lines below leave the
  // span on either side: -1 / 2 = -0.5 and 5 / 2 = 2.5.
  EXPECT_FLOAT_EQ(At(10).CreateNormalisedTime(At(12), At(11.5)).normalisedValue(), 0.75f);
  EXPECT_FLOAT_EQ(At(10).CreateNormalisedTime(At(12), At(9)).normalisedValue(), -0.5f);
  EXPECT_FLOAT_EQ(At(10).CreateNormalisedTime(At(12), At(15)).normalisedValue(), 2.5f);
  // With start equal to end there is no span to divide by, so the result is a constant 1 whatever
  // the current time, even 3, which lies before both.
  const auto empty = At(10).CreateNormalisedTime(At(10), At(3));
  EXPECT_TRUE(empty.IsConstant());
  EXPECT_EQ(empty.normalisedValue(), 1.0f);
  // Through the interface the same answer arrives on the heap.
  const IInterpolationTime& start = At(10);
  EXPECT_FLOAT_EQ(start.CreateNormalisedTime(At(12), At(11))->normalisedValue(), 0.5f);
  // The difference is signed: an earlier time gives a negative span.
  EXPECT_EQ(At(1).TimeSince(At(3)), -Seconds(2));
  EXPECT_EQ(At(1).Add(Seconds(2)).CompareTo(At(3)), 0);
}

TEST(MonotonicInterpolationTimeTest, AnEndBeforeTheStartAndForeignTimesAreRefused) {
  // The arguments are start, current and end, so the end lies one second before the start. The
  // same message covers this case and that of equal times.
  EXPECT_THROW_KIND_MSG(NormalisedMonotonicTime(At(2), At(2), At(1)), ArgumentException,
                        "Start and end-time are identical - cannot create a normalised time from this.");
  // The constructor refuses an empty span, whereas CreateNormalisedTime on a time handles it with
  // the constant.
  EXPECT_THROW(NormalisedMonotonicTime(At(2), At(2), At(2)), ArgumentException);
  const IInterpolationTime& start = At(1);
  // The end time comes first here and the current time second; the foreign time is tried in both
  // places.
  EXPECT_THROW_KIND_MSG(start.CreateNormalisedTime(ForeignTime(), At(2)), InvalidCastException,
                        "Specified cast is not valid.");
  EXPECT_THROW(start.CreateNormalisedTime(At(2), ForeignTime()), InvalidCastException);
  EXPECT_THROW(start.CompareTo(ForeignTime()), InvalidCastException);
}

TEST(MonotonicInterpolationTimeTest, NormalisedTimeText) {
  const NormalisedMonotonicTime time(At(0), At(1), At(2));
  EXPECT_EQ(time.ToString(), "{startTime=" + At(0).ToString() + ", currentTime=" + At(1).ToString() +
                                 ", endTime=" + At(2).ToString() + ", normalisedValue=0.5}");
}

TEST(InterpolatorTest, TheBufferKeepsTheThreeNewestSamplesSortedAndInterpolatesTheTwoNewest) {
  LinearProbe interpolator(At(1), Vector3(1, 0, 0));
  interpolator.AddDataPoint(At(2), Vector3(2, 0, 0));
  interpolator.AddDataPoint(At(3), Vector3(3, 0, 0));
  // A fourth sample exceeds the capacity of three, so the one at 1 drops out.
  interpolator.AddDataPoint(At(4), Vector3(5, 0, 0));
  EXPECT_EQ(interpolator.Times(), (std::vector<double>{2, 3, 4}));
  // The value is 3 + 2 * (5 - 3) = 7 on x.
  ExpectNear(interpolator.Interpolate(At(5)), Vector3(7, 0, 0));    // s = 2 from the pairs at 3 and 4
  // The time lies between the samples at 2 and 3, yet the pair at 3 and 4 is still used: 3 - 0.5 *
  // (5 - 3) = 2. Blending the surrounding samples would give 2.5.
  ExpectNear(interpolator.Interpolate(At(2.5)), Vector3(2, 0, 0));  // s = -0.5
  // Older than all three: in at the front and out again at once.
  interpolator.AddDataPoint(At(0.5), Vector3(99, 0, 0));
  EXPECT_EQ(interpolator.Times(), (std::vector<double>{2, 3, 4}));
  // Out of order but newer than the oldest: sorted in, the oldest drops.
  interpolator.AddDataPoint(At(3.5), Vector3(4, 0, 0));
  EXPECT_EQ(interpolator.Times(), (std::vector<double>{3, 3.5, 4}));
  // Reset discards the whole buffer and leaves the given sample alone in it.
  interpolator.Reset(At(7), Vector3(0, 1, 0));
  EXPECT_EQ(interpolator.Times(), (std::vector<double>{7}));
  // A single sample has no span, so its data is returned unchanged for a time far away as well.
  ExpectNear(interpolator.Interpolate(At(100)), Vector3(0, 1, 0));
}

TEST(InterpolatorTest, AnEqualTimeGoesInFrontSoTheOlderSampleWins) {
  LinearProbe interpolator(At(1), Vector3(1, 1, 1));  // a
  // Inserted behind its equal, b would be the second of the pair and the constant 1 would select
  // (2, 2, 2) instead.
  interpolator.AddDataPoint(At(1), Vector3(2, 2, 2));  // b: the list is [b, a]
  // Equal times give the constant 1: the second pair's data, a.
  ExpectNear(interpolator.Interpolate(At(0)), Vector3(1, 1, 1));
  ExpectNear(interpolator.Interpolate(At(5)), Vector3(1, 1, 1));
}

TEST(InterpolatorTest, EachKindInterpolatesItsDataUnclamped) {
  NormalLinearInterpolator<Time> normals(At(0), Normal::right);
  normals.AddDataPoint(At(1), Normal::forward);
  ExpectNear(normals.Interpolate(At(0.5)).ToVector3(), Vector3(0.70710677f, 0, 0.70710677f));
  // The parameter 2 turns twice the quarter circle from right to forward, which ends at left; a
  // straight-line blend would not stay on the circle.
  ExpectNear(normals.Interpolate(At(2)).ToVector3(), Vector3(-1, 0, 0), 1e-4f);

  QuaternionLinearInterpolator<Time> rotations(At(0), Quaternion::identity);
  rotations.AddDataPoint(At(1), Quaternion::Euler(0, 90, 0));
  const Quaternion half = rotations.Interpolate(At(0.5));
  EXPECT_NEAR(Quaternion::Angle(half, Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);

  // Position and velocity are blended separately, and the velocity does not influence the
  // position. At 1 s the ratio is 0.5, giving 2 for both; at 3 s it is 1.5, giving a position of
  // 6.
  Vector3VelocityLinearInterpolator<Time> moving(At(0), PositionVelocity(Vector3::zero, Vector3(1, 0, 0)));
  moving.AddDataPoint(At(2), PositionVelocity(Vector3(4, 0, 0), Vector3(3, 0, 0)));
  const PositionVelocity mid = moving.Interpolate(At(1));
  ExpectNear(mid.item1, Vector3(2, 0, 0));
  ExpectNear(mid.item2, Vector3(2, 0, 0));
  ExpectNear(moving.Interpolate(At(3)).item1, Vector3(6, 0, 0));
}

// With one sample there is nothing to blend. The monotonic variant then uses the sample's velocity
// and the elapsed seconds, 0 + 1 * 2 = 2, and also runs backwards for an earlier time. The others
// hold the sample still.
TEST(InterpolatorTest, OnlyTheMonotonicVelocityInterpolatorMovesASingleSampleOn) {
  const PositionVelocity start(Vector3::zero, Vector3(1, 0, 0));
  Vector3VelocityLinearMonotonicTimeInterpolator moving(At(10), start);
  const PositionVelocity later = moving.Interpolate(At(12));
  ExpectNear(later.item1, Vector3(2, 0, 0));
  // Only the position moves on; the velocity stays that of the sample.
  ExpectNear(later.item2, Vector3(1, 0, 0));
  ExpectNear(moving.Interpolate(At(9)).item1, Vector3(-1, 0, 0));
  Vector3VelocityLinearInterpolator<Time> held(At(10), start);
  ExpectNear(held.Interpolate(At(12)).item1, Vector3::zero);
  Vector3CubicHermiteInterpolator<Time> hermite(At(10), start);
  ExpectNear(hermite.Interpolate(At(12)).item1, Vector3::zero);
}

TEST(InterpolatorTest, HermiteMeetsBothSamplesWithTheirVelocities) {
  const PositionVelocity a(Vector3(1, 0, 0), Vector3(0, 2, 0));
  const PositionVelocity b(Vector3(3, 1, 0), Vector3(1, 0, 1));
  Vector3CubicHermiteInterpolator<Time> hermite(At(0), a);
  hermite.AddDataPoint(At(4), b);
  ExpectNear(hermite.Interpolate(At(0)).item1, a.item1);
  ExpectNear(hermite.Interpolate(At(0)).item2, a.item2);
  ExpectNear(hermite.Interpolate(At(4)).item1, b.item1);
  ExpectNear(hermite.Interpolate(At(4)).item2, b.item2);
  // The tangents are not scaled by the 4 s between the samples: at s = 0.5,
  // (p0 + p1) / 2 + (m0 - m1) / 8.
  ExpectNear(hermite.Interpolate(At(2)).item1, Vector3(1.875f, 0.75f, -0.125f));
  // This is the derivative of the cubic by s, not by seconds: at 0.5 it is 1.5 * (p1 - p0) - (m0 +
  // m1) / 4, so x is 3 - 0.25 = 2.75.
  ExpectNear(Vector3CubicHermiteInterpolator<Time>::CalculateVelocity(a, b, 0.5f), Vector3(2.75f, 1, -0.25f));
}

TEST(ErrorCorrectionTest, AGapFadesOutOverItsWindowAndThenSwitchesOff) {
  Vector3InterpolatorErrorCorrection correction(Seconds(1));
  EXPECT_FALSE(correction.isEnabled());
  // The second argument is the value shown so far and the third the one to move towards. Their
  // difference, (-1, 0, 0), is what later calls add in a shrinking share.
  correction.Reset(At(10), Vector3(0, 0, 0), Vector3(1, 0, 0));
  EXPECT_TRUE(correction.isEnabled());
  ExpectNear(correction.Apply(At(10), Vector3(1, 0, 0)), Vector3(0, 0, 0));
  // Half the window has passed, so half the difference remains: 1 - 0.5 = 0.5.
  ExpectNear(correction.Apply(At(10.5), Vector3(1, 0, 0)), Vector3(0.5f, 0, 0));
  EXPECT_TRUE(correction.isEnabled());
  // This call reaches the end of the window: it returns its input unchanged and switches the
  // correction off.
  ExpectNear(correction.Apply(At(11), Vector3(1, 0, 0)), Vector3(1, 0, 0));
  EXPECT_FALSE(correction.isEnabled());
  // A later reset replaces the window and the difference.
  correction.Reset(At(20), Vector3(0, 4, 0), Vector3(0, 0, 0));
  // A quarter of the window has passed, leaving three quarters of the difference of 4.
  ExpectNear(correction.Apply(At(20.25), Vector3::zero), Vector3(0, 3, 0));
}

TEST(ErrorCorrectionTest, AZeroWindowEndsAtOnceAndANegativeOneIsRefused) {
  Vector3InterpolatorErrorCorrection instant(Seconds(0));
  // Start and end of the window coincide, which counts as ratio 1, so nothing of the difference is
  // left on the first call.
  instant.Reset(At(10), Vector3(5, 0, 0), Vector3::zero);
  ExpectNear(instant.Apply(At(10), Vector3::zero), Vector3::zero);
  EXPECT_FALSE(instant.isEnabled());
  Vector3InterpolatorErrorCorrection backwards(-Seconds(1));
  backwards.Reset(At(10), Vector3(5, 0, 0), Vector3::zero);
  // The window would end before it starts. Neither construction nor Reset objects; the error
  // appears once a ratio is needed.
  EXPECT_THROW(backwards.Apply(At(10), Vector3::zero), ArgumentException);
}

TEST(ErrorCorrectionTest, TheVelocityCorrectionFadesPositionAndVelocityTogether) {
  Vector3VelocityInterpolatorErrorCorrection correction(Seconds(2));
  correction.Reset(At(0), PositionVelocity(Vector3(2, 0, 0), Vector3(0, 4, 0)), PositionVelocity(Vector3::zero, Vector3::zero));
  // 0.5 s of 2 s is a quarter, so three quarters remain: 2 becomes 1.5 and 4 becomes 3.
  const PositionVelocity quarter = correction.Apply(At(0.5), PositionVelocity(Vector3::zero, Vector3::zero));
  ExpectNear(quarter.item1, Vector3(1.5f, 0, 0));
  ExpectNear(quarter.item2, Vector3(0, 3, 0));
  const PositionVelocity done = correction.Apply(At(2), PositionVelocity(Vector3(1, 1, 1), Vector3(2, 2, 2)));
  ExpectNear(done.item1, Vector3(1, 1, 1));
  EXPECT_FALSE(correction.isEnabled());
}

TEST(InterpolationTest, PublishesEachCalculationAfterStoringIt) {
  auto correction = std::make_shared<Vector3InterpolatorErrorCorrection>(Seconds(1));
  auto interpolation = Interpolation<Time, Vector3>::Create<Vector3LinearInterpolator<Time>>(At(0), Vector3::zero, correction);
  std::vector<Vector3> seen;
  // The listener reads the stored value back through this pointer, which stays valid because the
  // interpolation outlives its callbacks.
  auto* raw = interpolation.get();
  const auto listener = [&](const Time&, const Vector3& value) {
    EXPECT_EQ(raw->currentData(), value);  // stored before the callback runs
    seen.push_back(value);
  };
  interpolation->AddOnUpdate(platform::Delegate<void(const Time&, const Vector3&)>(&seen, listener));
  interpolation->AddDataPoint(At(1), Vector3(1, 0, 0));
  interpolation->CalculateInterpolatedData(At(1));
  ExpectNear(interpolation->currentData(), Vector3(1, 0, 0));
  interpolation->AddDataPoint(At(2), Vector3(1, 4, 0));
  // Halfway between the samples at 1 and 2, so y is half of 4.
  interpolation->CalculateInterpolatedData(At(1.5));
  ExpectNear(interpolation->currentData(), Vector3(1, 2, 0));
  // Nothing was reset, so nothing corrects.
  EXPECT_FALSE(correction->isEnabled());
  // Past the newest sample the motion runs on: the ratio is (3 - 1) / (2 - 1) = 2, so y is 2 * 4 =
  // 8.
  interpolation->CalculateInterpolatedData(At(3));
  ExpectNear(interpolation->currentData(), Vector3(1, 8, 0));
  ASSERT_EQ(seen.size(), 3u);
  // Built anew from the same key address and listener as the added delegate; this is enough to
  // find and remove it.
  EXPECT_TRUE(interpolation->RemoveOnUpdate(platform::Delegate<void(const Time&, const Vector3&)>(&seen, listener)));
  interpolation->CalculateInterpolatedData(At(2));
  // The calculation after the removal left the count alone.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(InterpolationTest, ACorrectionStartsFromTheShownValueTowardsTheSamples) {
  auto correction = std::make_shared<Vector3InterpolatorErrorCorrection>(Seconds(1));
  Interpolation<Time, Vector3> interpolation(At(0), Vector3(0, 0, 0),
                                             std::make_shared<Vector3LinearInterpolator<Time>>(At(0), Vector3::zero),
                                             correction);
  interpolation.CalculateInterpolatedData(At(10));  // shown (0, 0, 0) at 10
  interpolation.Reset(At(10), Vector3::zero);
  interpolation.AddDataPoint(At(11), Vector3(0, 0, 0));
  // Replace the buffer with a path that puts (2, 0, 0) at 10.
  interpolation.interpolator().Reset(At(10), Vector3(2, 0, 0));
  // Must precede the next calculation, which would overwrite the shown (0, 0, 0) with (2, 0, 0)
  // and leave no difference to fade.
  interpolation.ResetErrorCorrection(At(10));
  EXPECT_EQ(correction->difference(), Vector3(-2, 0, 0));
  interpolation.CalculateInterpolatedData(At(10));
  ExpectNear(interpolation.currentData(), Vector3::zero);  // no jump
  // Half of the 1 s window has passed, so half the difference is left: 2 - 1 = 1.
  interpolation.CalculateInterpolatedData(At(10.5));
  ExpectNear(interpolation.currentData(), Vector3(1, 0, 0));
}

TEST(InterpolationTest, WithoutACorrectionResettingItDoesNothingAndAWarmFrameAllocatesNothing) {
  auto interpolation =
      Interpolation<Time, PositionVelocity>::Create<Vector3CubicHermiteInterpolator<Time>>(At(0), PositionVelocity());
  interpolation->ResetErrorCorrection(At(0));
  EXPECT_EQ(interpolation->errorCorrection(), nullptr);
  interpolation->AddDataPoint(At(1), PositionVelocity(Vector3(1, 0, 0), Vector3::zero));
  interpolation->AddDataPoint(At(2), PositionVelocity(Vector3(2, 0, 0), Vector3::zero));
  interpolation->AddDataPoint(At(3), PositionVelocity(Vector3(3, 0, 0), Vector3::zero));
  // Unlike the correction, the interpolator is required. The extra parentheses keep the template's
  // comma from splitting the macro arguments.
  EXPECT_THROW((Interpolation<Time, Vector3>(At(0), Vector3::zero, nullptr, nullptr)), ArgumentNullException);
  int calls = 0;
  interpolation->AddOnUpdate(platform::Delegate<void(const Time&, const PositionVelocity&)>(
      &calls, [&calls](const Time&, const PositionVelocity&) { ++calls; }));
  // Runs one full calculation before counting starts, so that first-use allocations are not
  // counted. The buffer is already full by now, so every sample added in the loop pushes an old
  // one out.
  interpolation->CalculateInterpolatedData(At(2.5));
  platform::testing::AllocationScope allocations;
  for (int i = 0; i < 10; ++i) {
    interpolation->AddDataPoint(At(4 + i), PositionVelocity(Vector3(float(i), 0, 0), Vector3::zero));
    interpolation->CalculateInterpolatedData(At(4.5 + i));
  }
  EXPECT_EQ(allocations.count(), 0u);
  // One call from the warm-up and ten from the loop.
  EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace tv::framework
