/*
 * Holds the Mathf scalar functions to their results at the points where a plain C++ implementation
 * would differ: rounding ties, floats outside the range of int, equal interpolation ends and
 * angles across the wrap. The tests share no state, so their order does not matter. Tables of
 * cases stream the input into the failure message, which tells which row broke. EXPECT_EQ demands
 * the same float value, while EXPECT_FLOAT_EQ and EXPECT_NEAR leave room where the arithmetic
 * rounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

TEST(MathsScalar, ConstantsAreTheEnginesSinglePrecisionValues) {
  EXPECT_EQ(Mathf::Deg2Rad, 0.017453292f);
  EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
  EXPECT_EQ(Mathf::PI, 3.1415927f);
  // Epsilon is the smallest positive float, not FLT_EPSILON.
  EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  // Half of the smallest denormal is a tie between zero and that denormal, and round-to-even
  // settles it on zero.
  EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
  EXPECT_LT(Mathf::Epsilon, std::numeric_limits<float>::min());
  EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0);
  EXPECT_EQ(90.0f * Mathf::Deg2Rad, 1.5707964f);
}

TEST(MathsScalar, RoundingIsHalfToEven) {
  struct Case {
    float value;
    float rounded;
  };
  // 2.4999998f and 2.5000002f are the floats next to 2.5, so a true tie is told apart from its
  // neighbours. 0.49999997f catches adding a half and flooring: that sum rounds up to 1.0f and
  // would give 1.
  const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},     {3.5f, 4.0f},  {-0.5f, -0.0f},
                        {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f},
                        {10.5f, 10.0f}, {22.5f, 22.0f}, {0.49999997f, 0.0f}, {-7.2f, -7.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Mathf::RoundToInt(c.value), int(c.rounded)) << c.value;
  }
}

TEST(MathsScalar, RoadAnimationLevelsRiseInHalfSteps) {
  // The avatar's level: b = RoundToInt(2 * multiplier * level / 5), shown as b / 2 + 1.
  const float expected[] = {1.0f, 1.5f, 1.5f, 2.0f, 2.0f, 2.0f, 2.5f};
  for (int level = 1; level <= 7; ++level) {
    // Level 6 gives a = 1.2, and 2.4 rounds to 2, so 2.0 is shown; level 7 gives 2.8, which rounds
    // to 3 and shows 2.5.
    float a = 1.0f * float(level) / 5.0f;
    EXPECT_EQ(float(Mathf::RoundToInt(2.0f * a)) * 0.5f + 1.0f, expected[level - 1]) << level;
  }
}

TEST(MathsScalar, IntConversionsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
  // 3e9f lies above 2147483647, and casting such a float to int is undefined in C++, so the range
  // must be tested before the cast. NaN compares false with both limits and needs its own case.
  EXPECT_EQ(Mathf::RoundToInt(3e9f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-3e9f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
  EXPECT_TRUE(std::isnan(Mathf::Round(std::nanf(""))));
}

TEST(MathsScalar, SignClampAndLerp) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  // Without the clamp t = 2 runs past the end: 2 + (4 - 2) * 2 = 6.
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // Equal ends would divide by zero, so the answer is 0 whatever the value.
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 9.0f), 0.0f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
  EXPECT_EQ(Mathf::Max({1.0f, 7.0f, 3.0f}), 7.0f);
  EXPECT_EQ(Mathf::Min({4, -2, 9}), -2);
  // The int minimum has no positive counterpart, so Abs must throw rather than overflow.
  EXPECT_THROW_KIND_MSG(Mathf::Abs(std::numeric_limits<int>::min()), OverflowException,
                        "Negating the minimum value of a twos complement number is invalid.");
}

TEST(MathsScalar, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // 1e-6 of a million
  EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
  // Next to zero a relative tolerance shrinks to nothing, so a floor of a few Epsilon takes over;
  // 1e-40f is some 70000 Epsilon away and fails.
  EXPECT_TRUE(Mathf::Approximately(0.0f, 7.0f * Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
}

TEST(MathsScalar, AnglesWrap) {
  struct Case {
    float current, target, delta;
  };
  // The delta takes the shorter way round: 10 to 350 is -20, not 340. An exact half turn comes out
  // as +180, and one degree more flips to -179.
  const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 181, -179}, {720, 10, 10}, {-90, 90, 180}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current;
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
  // Unlike std::fmod, which would give -1, a negative input wraps into the range from 0 to the
  // length.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
  // A full swing up and back is 6 long, so 7 stands where 1 does.
  EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
  // The result is 350 plus half of the delta of 20, and it is not wrapped back to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(MathsScalar, SmoothDampApproachesWithoutOvershoot) {
  float value = 0.0f, velocity = 0.0f, previous = 0.0f;
  for (int frame = 0; frame < 200; ++frame) {
    // The velocity is carried from frame to frame, so it must live outside the loop. 200 frames
    // are about 3.3 s, some eleven smoothing times.
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f);
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  // The speed limit holds: after one 0.1 s step at most 1 unit/s * 0.1 s.
  velocity = 0.0f;
  EXPECT_LE(Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 1.0f, 0.1f), 0.1f);
}

TEST(MathsScalar, PowersOfTwo) {
  struct Case {
    int value, closest, next;
  };
  // The tie at 6, midway between 4 and 8, goes up, and negative input gives 0.
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 4, 4}, {5, 4, 8}, {6, 8, 8}, {100, 128, 128}, {-4, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
  }
  EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
  EXPECT_EQ(Mathf::NextPowerOfTwo(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

TEST(MathsScalar, HorizontalFieldOfViewFit) {
  // Vertical fov keeping a 45 degree horizontal fov at the screen's aspect.
  auto fit = [](float w, float h) {
    // Half the horizontal angle gives a tangent of 0.4142; times 1920 / 1080 that is 0.7364, whose
    // arctangent of 36.37 degrees doubles to 72.73.
    return 2.0f * Mathf::Atan(h / (w / Mathf::Tan(45.0f * 0.5f * Mathf::Deg2Rad))) * Mathf::Rad2Deg;
  };
  EXPECT_NEAR(fit(1080.0f, 1920.0f), 72.73f, 0.01f);
  EXPECT_NEAR(fit(1920.0f, 1080.0f), 26.23f, 0.01f);
}

}  // namespace
}  // namespace tv::platform
