/*
 * Checks the float and integer vector types: comparison, normalisation, products, angles,
 * interpolation, indexing, hashing and integer division. The float types compare with a tolerance,
 * so EXPECT_EQ on whole vectors accepts tiny differences; where the exact number matters, a test
 * compares a component or a length instead. Curved interpolation goes through ExpectNear, as its
 * results carry larger rounding errors. Failures are checked by kind and by message, so changing a
 * text breaks these tests too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/errors.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/maths/vector_int.hpp"
#include "platform/core/tests/maths_expect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

TEST(MathsVector, EqualityIsSquaredDistanceBelowThreshold) {
  // The threshold is the float product 1e-5f * 1e-5f, which lands one float step below the literal
  // 1e-10f. Writing 1e-10f in its place would make vectors exactly 1e-5 apart equal.
  EXPECT_EQ(kVectorEqualitySqrThreshold, 9.99999944e-11f);
  EXPECT_EQ(1e-5f * 1e-5f, kVectorEqualitySqrThreshold);
  const float justBelow = std::nextafter(1e-5f, 0.0f);
  // Exactly 1e-5 apart is not equal (the test is strict), a hair less is.
  EXPECT_FALSE(Vector3(1e-5f, 0, 0) == Vector3::zero);
  EXPECT_TRUE(Vector3(justBelow, 0, 0) == Vector3::zero);
  // The z values differ by about 2e-5, whose square of 4e-10 is above the threshold; the next pair
  // differs by 1e-6, whose square of 1e-12 is below it.
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.00002f));
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000001f, 2, 3));
  EXPECT_FALSE(Vector2(1e-5f, 0) == Vector2::zero);
  EXPECT_TRUE(Vector2(justBelow, 0) == Vector2::zero);
  EXPECT_FALSE(Vector4(0, 0, 0, 1e-5f) == Vector4::zero);
  EXPECT_TRUE(Vector4(0, 0, 0, justBelow) == Vector4::zero);
  // Distance spread over axes counts together: 0.8e-5 on each of two axes is 1.13e-5 apart.
  EXPECT_FALSE(Vector3(0.8e-5f, 0.8e-5f, 0) == Vector3::zero);
}

TEST(MathsVector, NormalisationBelowThresholdGivesZero) {
  EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized(), Vector3::zero);
  // A vector comparison would also accept a tiny leftover as zero, so the component is compared as
  // a plain float.
  EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized().x, 0.0f);
  // Just above the threshold the vector is scaled to full length; there is no gradual change
  // between zero and one.
  EXPECT_EQ(Vector3(1.1e-5f, 0, 0).normalized().x, 1.0f);
  EXPECT_EQ(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f));
  EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero);
  EXPECT_EQ(Vector4(0, 0, 0, -2).normalized(), Vector4(0, 0, 0, -1));
  Vector3 v(0, 5, 0);
  // Normalize changes the vector in place, whereas normalized() returns the result.
  v.Normalize();
  EXPECT_EQ(v, Vector3::up);
  EXPECT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
  EXPECT_EQ(Vector3(2, 3, 6).sqrMagnitude(), 49.0f);
}

TEST(MathsVector, AxesAreLeftHanded) {
  // The product follows the usual formula, (1, 0, 0) x (0, 1, 0) = (0, 0, 1), and swapping the
  // operands would negate it. Code that derives a third axis depends on this order.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::up), Vector3::zero);
  // Widening fills the missing components with 0, and narrowing drops the extra ones.
  EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0));
}

TEST(MathsVector, AnglesInDegrees) {
  struct Case {
    Vector3 from, to;
    float angle;
  };
  // Length plays no part, as the row with (0, 0, 7) shows. A zero vector has no direction, and the
  // angle is then 0 rather than NaN.
  const Case cases[] = {{Vector3::forward, Vector3::right, 90.0f},
                        {Vector3::forward, Vector3::back, 180.0f},
                        {Vector3::forward, Vector3(0, 0, 7), 0.0f},
                        {Vector3::forward, Vector3(1, 0, 1), 45.0f},
                        {Vector3::zero, Vector3::right, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.to.ToString();
  // Turning forward to right is positive about up (clockwise seen from above).
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
  // In the plane there is no axis to pass: from right to up counts as positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::Angle(Vector2(1, 1), Vector2(-1, 1)), 90.0f, 1e-4f);
}

TEST(MathsVector, ProjectionsReflectionAndClamping) {
  // The normal need not have unit length, because the projection divides by its squared length: 8
  // / 4 * (0, 2, 0) = (0, 4, 0). A zero normal must skip that division; Project then gives zero
  // and ProjectOnPlane returns the vector unchanged, so the two parts still add up to the input.
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(3, 0, 5));
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::zero), Vector3(3, 4, 5));
  // The reflection is v - 2 * dot(v, n) * n, here (1, -1, 0) + 2 * (0, 1, 0).
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
  EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(4, 5, 6));
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
  // The operator multiplies component by component; it is not the dot product.
  EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3::zero, Vector3(3, 4, 0)), 5.0f);
}

TEST(MathsVector, InterpolationAndMovement) {
  EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6));
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3(2, 4, 6), 1.5f), Vector3(3, 6, 9));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
  // A step longer than the remaining distance ends on the target instead of passing it.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3.0f), Vector3(1, 0, 0));
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4.0f), Vector2(0, 4));

  // Slerp turns the direction on the great circle and blends the length.
  ExpectNear(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), Vector3(1, 0, 1).normalized());
  // The lengths 1 and 3 blend to 2 at the midpoint, while the direction stands at 45 degrees.
  ExpectNear(Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f), Vector3(1, 0, 1).normalized() * 2.0f);
  ExpectNear(Vector3::Slerp(Vector3::forward, Vector3::right, 0.0f), Vector3::forward);
  ExpectNear(Vector3::Slerp(Vector3::forward, Vector3::right, 7.0f), Vector3::right);
  // Without the clamp t = 2 doubles the quarter turn, which ends facing back.
  ExpectNear(Vector3::SlerpUnclamped(Vector3::forward, Vector3::right, 2.0f), Vector3::back);
  // Opposite vectors pass through some perpendicular direction at the midpoint.
  Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  // Opposite vectors define no plane to turn in, so the test fixes the length and the right angle
  // but leaves the direction open.
  EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0.0f, 1e-5f);
  // A zero start has no direction to turn from, so the result is a straight blend: 0.25 * 4 = 1.
  ExpectNear(Vector3::Slerp(Vector3::zero, Vector3(0, 0, 4), 0.25f), Vector3(0, 0, 1));
}

TEST(MathsVector, IndexingChecksRange) {
  Vector3 v(1, 2, 3);
  v[2] = 9;
  EXPECT_EQ(v[0] + v[1] + v[2], 12.0f);
  EXPECT_THROW_KIND_MSG(v[3], IndexOutOfRangeException, "Invalid Vector3 index!");
  EXPECT_THROW_KIND_MSG(Vector2()[-1], IndexOutOfRangeException, "Invalid Vector2 index!");
  EXPECT_THROW_KIND_MSG(Vector4()[4], IndexOutOfRangeException, "Invalid Vector4 index!");
  EXPECT_THROW_KIND_MSG(Vector2Int()[2], IndexOutOfRangeException, "Invalid Vector2Int index addressed: 2!");
}

// The hash is taken from the float bits while == allows a tolerance, so two vectors that compare
// equal need not share a hash.
TEST(MathsVector, HashFollowsTheClassLibrary) {
  // Negative zero has just its top bit set, and in y the left shift pushes that bit out, which
  // leaves 0.
  EXPECT_EQ(Vector3(0.0f, -0.0f, 0.0f).GetHashCode(), 0);
  EXPECT_EQ(Vector3(1, 2, 3).GetHashCode(), Vector3(1, 2, 3).GetHashCode());
  // 1.0f is 0x3F800000 and 1.5f is 0x3FC00000; y's bits are shifted left by two.
  EXPECT_EQ(Vector2(1, 1.5f).GetHashCode(), std::int32_t(0x3F800000) ^ std::int32_t(0xFF000000u));
  EXPECT_NE(Vector3(1, 2, 3).GetHashCode(), Vector3(3, 2, 1).GetHashCode());
}

TEST(MathsVector, IntegerVectors) {
  EXPECT_EQ(Vector2Int(1, 2) + Vector2Int(3, 4), Vector2Int(4, 6));
  // Division truncates towards zero, so -7 / 2 is -3 and not -4.
  EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
  EXPECT_EQ(Vector3Int(1, 2, 3) * 2, Vector3Int(2, 4, 6));
  // Both components are ties and go to the even neighbour, 2 and 4.
  EXPECT_EQ(Vector2Int::RoundToInt(Vector2(2.5f, 3.5f)), Vector2Int(2, 4));
  EXPECT_EQ(Vector3Int::FloorToInt(Vector3(-0.5f, 0.5f, 1.0f)), Vector3Int(-1, 0, 1));
  EXPECT_FLOAT_EQ(Vector2Int(3, 4).magnitude(), 5.0f);
  Vector2 widened = Vector2Int(3, 4);
  EXPECT_EQ(widened, Vector2(3, 4));
  // Unchecked arithmetic wraps instead of overflowing.
  EXPECT_EQ((Vector2Int(std::numeric_limits<int>::max(), 0) + Vector2Int::one).x, std::numeric_limits<int>::min());
  // Integer division by zero is undefined in C++, so the operator must test the divisor first. The
  // same holds for the int minimum divided by -1, whose result of 2147483648 does not fit.
  EXPECT_THROW_KIND_MSG(Vector2Int(1, 1) / 0, DivideByZeroException, "Attempted to divide by zero.");
  EXPECT_THROW_KIND_MSG(Vector3Int(std::numeric_limits<int>::min(), 0, 0) / -1, OverflowException,
                        "Arithmetic operation resulted in an overflow.");
  Vector3Int clamped(5, -5, 0);
  clamped.Clamp(Vector3Int(-1, -1, -1), Vector3Int(1, 1, 1));
  EXPECT_EQ(clamped, Vector3Int(1, -1, 0));
}

}  // namespace
}  // namespace tv::platform
