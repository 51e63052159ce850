// Hermite splines (segment search, extrapolation, the blended gradient, length in
// supply order), building a spline from samples, and motion under constant
// acceleration.
#include <gtest/gtest.h>

#include <vector>

#include "framework/motion/hermite_spline3.hpp"
#include "framework/motion/newtonian_motion.hpp"
#include "framework/motion/spline_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/render/debug_lines.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::Vector3;
using Node = HermiteSpline3::Node;

// Checks curves through timed nodes and motion under constant acceleration. A spline sorts its
// nodes by normalised time, finds the segment for a requested time, maps that time to a ratio u
// within the segment and passes both end nodes to the Hermite formulas. Values may run on past the
// ends, while gradients are a clamped blend of the two tangents. Sampling builds such a spline
// from a callback, and the motion helper advances a position in fixed steps.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

// Node arguments are value, tangent and normalised time. The tests share these three nodes, and
// the worked numbers below depend on them.
const Node kStart(Vector3(0, 0, 0), Vector3(1, 0, 0), 0.0f);
const Node kMiddle(Vector3(2, 2, 0), Vector3(0, 1, 0), 0.5f);
const Node kEnd(Vector3(4, 0, 0), Vector3(1, 1, 1), 1.0f);

TEST(HermiteSplineTest, AnInnerNodesTimeEndsItsSegmentAndHalfwayBlendsPointsAndTangents) {
  const HermiteSpline3 spline{kStart, kMiddle, kEnd};
  // Exactly at the middle node: the segment that ends there, at u = 1.
  EXPECT_EQ(spline.FindNodeIndex(0.5f), 1);
  ExpectNear(spline.CalculateValue(0.5f), kMiddle.Value());
  ExpectNear(spline.CalculateGradient(0.5f), kMiddle.Gradient());
  // Halfway through the first segment: (p0 + p1) / 2 + (m0 - m1) / 8.
  ExpectNear(spline.CalculateValue(0.25f), Vector3(1.125f, 0.875f, 0));
  // The gradient is a straight blend of the two tangents, (m0 + m1) / 2 here, and not the
  // derivative of the cubic.
  ExpectNear(spline.CalculateGradient(0.25f), Vector3(0.5f, 0.5f, 0));
  // Inside the second segment the search gives the insertion point.
  EXPECT_EQ(spline.FindNodeIndex(0.75f), 2);
  Vector3 value, gradient;
  spline.CalculateValueAndGradient(0.75f, value, gradient);
  ExpectNear(value, HermiteSpline3::CalculateValue(0.75f, kMiddle, kEnd));
  // u is (0.75 - 0.5) / 0.5 = 0.5, so this is the mean of (0, 1, 0) and (1, 1, 1).
  ExpectNear(gradient, Vector3(0.5f, 1, 0.5f));
}

TEST(HermiteSplineTest, NodesAreSortedForEvaluationButMeasuredInTheOrderSupplied) {
  const HermiteSpline3 sorted{kStart, kMiddle, kEnd};
  const HermiteSpline3 shuffled{kEnd, kStart, kMiddle};
  // Includes times before the first and after the last node, so that extrapolation too is shown
  // not to depend on the supply order.
  for (float t : {-0.25f, 0.0f, 0.2f, 0.5f, 0.8f, 1.0f, 1.3f}) {
    ExpectNear(shuffled.CalculateValue(t), sorted.CalculateValue(t));
  }
  std::vector<float> times;
  for (const Node& node : shuffled) times.push_back(node.NormalisedTime());
  EXPECT_EQ(times, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  const float twoToTwo = Vector3::Distance(kStart.Value(), kMiddle.Value()) + Vector3::Distance(kMiddle.Value(), kEnd.Value());
  // The length adds straight distances between nodes, here twice the root of 8, about 5.657; it
  // does not follow the curve.
  EXPECT_FLOAT_EQ(sorted.Length(), twoToTwo);
  // From the node at 1 back to the node at 0, then on to the node at 0.5.
  EXPECT_FLOAT_EQ(shuffled.Length(), 4.0f + Vector3::Distance(kStart.Value(), kMiddle.Value()));
  // One node has no neighbour to measure to, so the sum stays empty.
  EXPECT_EQ(HermiteSpline3{kStart}.Length(), 0.0f);
}

TEST(HermiteSplineTest, TimesOutsideTheNodesExtendTheEndSegmentsWhileTheGradientStaysAtTheEndTangent) {
  // Placed at 1 so that the segment spans 0 to 1 and u equals the requested time.
  const Node middleAtOne(kMiddle.Value(), kMiddle.Gradient(), 1.0f);
  const HermiteSpline3 spline{kStart, middleAtOne};
  // The first segment's cubic at u = -0.5: -1.125 m0 + p1 - 0.375 m1.
  ExpectNear(spline.CalculateValue(-0.5f), Vector3(0.875f, 1.625f, 0));
  // u is clamped for the gradient, though not for the value: before the start it is the first
  // tangent, after the end the last.
  ExpectNear(spline.CalculateGradient(-0.5f), kStart.Gradient());
  ExpectNear(spline.CalculateGradient(1.5f), middleAtOne.Gradient());

  // A last node before 1: the last segment is extrapolated past u = 1.
  const Node early(kMiddle.Value(), kMiddle.Gradient(), 0.9f);
  const HermiteSpline3 shortSpline{kStart, early};
  EXPECT_EQ(shortSpline.FindNodeIndex(0.95f), 1);  // the insertion point past the end, clamped
  const auto atU = [&](float u) {
    return SplineHelper::Hermite::CalculateValue(kStart.Value(), kStart.Gradient(), early.Value(), early.Gradient(), u);
  };
  ExpectNear(shortSpline.CalculateValue(0.95f), atU(0.95f / 0.9f));
  // A time of 1 gets no special treatment: with the last node at 0.9, u is about 1.11 and the
  // value lies beyond that node.
  ExpectNear(shortSpline.CalculateValue(1.0f), atU(1.0f / 0.9f));
  ExpectNear(shortSpline.CalculateGradient(0.95f), early.Gradient());
}

TEST(HermiteSplineTest, HermiteFormulasMeetTheirEndsAndTheGradientIgnoresThePoints) {
  const Vector3 p0(1, 2, 3), m0(0, 1, 0), p1(5, 5, 5), m1(2, 0, 0);
  ExpectNear(SplineHelper::Hermite::CalculateValue(p0, m0, p1, m1, 0), p0);
  ExpectNear(SplineHelper::Hermite::CalculateValue(p0, m0, p1, m1, 1), p1);
  // The blend is 0.75 * m0 + 0.25 * m1 = (0.5, 0.75, 0). The next check changes both points and
  // expects the same result.
  ExpectNear(SplineHelper::Hermite::CalculateGradient(p0, m0, p1, m1, 0.25f), Vector3(0.5f, 0.75f, 0));
  ExpectNear(SplineHelper::Hermite::CalculateGradient(Vector3(99, 9, 9), m0, Vector3::zero, m1, 0.25f),
             Vector3(0.5f, 0.75f, 0));
  ExpectNear(SplineHelper::Hermite::CalculateGradient(p0, m0, p1, m1, -3), m0);
  ExpectNear(SplineHelper::Hermite::CalculateGradient(p0, m0, p1, m1, 7), m1);
}

TEST(HermiteSplineTest, ASplineOfFewerThanTwoNodesRefusesEvaluation) {
  // Building a spline from one node is allowed; the error comes on evaluation, since a segment
  // needs two ends.
  const HermiteSpline3 one{kStart};
  EXPECT_THROW_KIND_MSG(one.CalculateValue(0.5f), InvalidOperationException,
                        "A spline needs at least two nodes to be evaluated.");
  const HermiteSpline3 none{std::vector<Node>{}};
  EXPECT_THROW(none.CalculateGradient(0.0f), InvalidOperationException);
}

TEST(HermiteSplineTest, ATimeNotAfterALateFirstNodeUsesTheFirstSegment) {
  const Node late(kStart.Value(), kStart.Gradient(), 0.25f);
  const Node last(kEnd.Value(), kEnd.Gradient(), 1.0f);
  const HermiteSpline3 spline{late, last};
  // No node precedes 0.1, so a search alone would find no segment start. The first segment is used
  // instead, with u = (0.1 - 0.25) / 0.75 = -0.2.
  ExpectNear(spline.CalculateValue(0.1f), HermiteSpline3::CalculateValue(0.1f, late, last));
  ExpectNear(spline.CalculateValue(0.25f), late.Value());
}

TEST(SplineSamplingTest, SamplesAreSpacedBySummedStepsAndTheLastIsTakenAtTheEnd) {
  struct Call {
    float normalisedTime, sampleTime;
  };
  std::vector<Call> calls;
  const auto sampler = [&](float n, float s) {
    // Records both arguments of each call, so the sampling times can be checked and not just the
    // resulting nodes.
    calls.push_back({n, s});
    return SplineHelper::Sample{Vector3(s, 0, 0), Vector3::forward};
  };
  const HermiteSpline3 spline = SplineHelper::SampleHermiteSpline(3, 1.5f, sampler);
  // Three samples open the three steps and a closing one ends the last, so there is one node more
  // than asked for.
  ASSERT_EQ(spline.size(), 4u);
  ASSERT_EQ(calls.size(), 4u);
  // The expected times are summed step by step because the comparisons are exact: multiplying the
  // step by i could round differently in the last bit.
  float n = 0, s = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[std::size_t(i)].normalisedTime, n);
    EXPECT_EQ(calls[std::size_t(i)].sampleTime, s);
    n += 1.0f / 3.0f;
    s += 1.5f / 3.0f;
  }
  // The closing sample: the state at its end, sampled at the summed time, noded at the summed n.
  EXPECT_EQ(calls[3].normalisedTime, 1.0f);
  EXPECT_EQ(calls[3].sampleTime, s);
  // The sampler was told exactly 1, but the node sits at the summed time, which may differ from 1
  // by rounding.
  EXPECT_EQ((spline.end() - 1)->NormalisedTime(), n);
  // The sampled points lie on a straight line along x, so the distances add up to the last x.
  EXPECT_FLOAT_EQ(spline.Length(), s);
}

TEST(SplineSamplingTest, OneSampleGivesAValidTwoNodeSplineAndFewerIsRefused) {
  const auto sampler = [](float n, float) { return SplineHelper::Sample{Vector3(0, n * 2, 0), Vector3::up}; };
  // One step gives nodes at 0 and 1, the fewest an evaluation accepts.
  const HermiteSpline3 spline = SplineHelper::SampleHermiteSpline(1, 2.0f, sampler);
  ASSERT_EQ(spline.size(), 2u);
  ExpectNear(spline.CalculateValue(1.0f), Vector3(0, 2, 0));
  for (int bad : {0, -1, -100}) {
    EXPECT_THROW_KIND_MSG(SplineHelper::SampleHermiteSpline(bad, 2.0f, sampler), ArgumentOutOfRangeException,
                          "numSamples must be 1 or more: a spline needs two nodes.");
  }
}

TEST(NewtonianMotionTest, SteppedFallLagsTheClosedFormulaAndShortTimesIgnoreAcceleration) {
  const Vector3 gravity(0, -10, 0);
  // Each 0.1 s step moves with the velocity from before that step's acceleration. The speeds are
  // 0, 1, up to 9, which add up to 45 * 0.1 = 4.5, whereas the closed formula gives 10 / 2 = 5.
  ExpectNear(NewtonianMotion::CalculateFinalPosition(Vector3::zero, Vector3::zero, gravity, 1.0f), Vector3(0, -4.5f, 0),
             1e-4f);
  const Vector3 start(1, 2, 3), velocity(2, 0, -4);
  ExpectNear(NewtonianMotion::CalculateFinalPosition(start, velocity, gravity, 0.0f), start);
  // Too short for a step, so the remaining time is covered at the starting velocity.
  ExpectNear(NewtonianMotion::CalculateFinalPosition(start, velocity, gravity, 0.05f), start + velocity * 0.05f);
  // Exactly one step: the loop needs more than 0.1 s left, so acceleration still plays no part.
  ExpectNear(NewtonianMotion::CalculateFinalPosition(start, velocity, gravity, 0.1f), start + velocity * 0.1f);
}

TEST(NewtonianMotionTest, ClosedFormulas) {
  EXPECT_FLOAT_EQ(NewtonianMotion::CalculateInitialVelocity(10, 0, 2), 5);
  // The result is distance / time - acceleration * time / 2, so returning to the start after 1 s
  // under -10 takes 0 + 5.
  EXPECT_FLOAT_EQ(NewtonianMotion::CalculateInitialVelocity(0, -10, 1), 5);
  // Solved per axis: y is 0 + 10 * 2 / 2 = 10, while x and z are plain distance over time.
  ExpectNear(NewtonianMotion::CalculateInitialVelocity(Vector3(10, 0, 4), Vector3(0, -10, 0), 2), Vector3(5, 10, 2));
  // The arguments are velocity, distance and acceleration: 10 / 2 = 5. Only zero acceleration is
  // supported, as the next check shows.
  EXPECT_FLOAT_EQ(NewtonianMotion::CalculateTime(2, 10, 0), 5);
  EXPECT_THROW(NewtonianMotion::CalculateTime(2, 10, 1), NotImplementedException);
  // Zero velocity divides by zero, which in floating point yields infinity and no exception.
  EXPECT_TRUE(std::isinf(NewtonianMotion::CalculateTime(0, 10, 0)));
}

// Debug lines are kept per engine, so this test needs the fixture while the purely numeric ones
// above do not.
class NewtonianDebugTest : public platform::testing::EngineFixture {};

TEST_F(NewtonianDebugTest, DebugRenderDrawsOneWhiteLineToTheSteppedPosition) {
  NewtonianMotion::DebugRender(Vector3::zero, Vector3::zero, Vector3(0, -10, 0), 1.0f);
  const auto& lines = platform::DebugLines::Of(engine()).Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Ends at the stepped -4.5 and not at the closed formula's -5, so the line agrees with
  // CalculateFinalPosition.
  ExpectNear(lines[0].end, Vector3(0, -4.5f, 0), 1e-4f);
  EXPECT_EQ(lines[0].colour, platform::Color::white);
}

}  // namespace
}  // namespace tv::framework
