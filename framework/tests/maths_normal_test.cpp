// Unit directions: the length check of already-normalised vectors, the
// all-zero normal, the engine's vector equality, and the operations that keep
// a result a normal.
#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.hpp"

#include <cmath>

#include "framework/maths/dummy_locator.hpp"
#include "framework/maths/normal.hpp"
#include "framework/maths/quaternion_extensions.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::Quaternion;
using platform::Vector3;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  // A distance that is not a number fails the comparison, so a NaN component is reported as a
  // failure.
  if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

// Boxed values need the registry, which the engine fixture sets up.
using MathsNormalBoxed = platform::testing::EngineFixture;

// The check works on the squared length, which may differ from 1 by about 0.001. 0.9996 squared is
// 0.0008 short and passes; 0.9994 squared is 0.0012 short and 1.0006 squared is 0.0012 over, so
// both are refused.
TEST(MathsNormal, AlreadyNormalisedVectorsMustBeWithinATenthOfAPercentSquared) {
  const Normal accepted = Normal::FromNormalisedVector(0, 0, 0.9996f);  // squared about 0.9992
  EXPECT_EQ(accepted.x(), 0.0f);
  EXPECT_EQ(accepted.y(), 0.0f);
  EXPECT_EQ(accepted.z(), 1.0f);  // normalised once more
  EXPECT_NO_THROW(Normal::FromNormalisedVector(Vector3(0.6f, 0.8f, 0)));

  EXPECT_THROW_KIND_MSG(Normal::FromNormalisedVector(0, 0, 0.9994f), ArgumentOutOfRangeException,
                        "vector is non-normalised. magnitudeSquared=0.9988004");
  EXPECT_THROW_KIND_MSG(Normal::FromNormalisedVector(Vector3(0, 0, 1.0006f)), ArgumentOutOfRangeException,
                        "vector is non-normalised. magnitudeSquared=1.0012");
  EXPECT_THROW_KIND_MSG(Normal::FromNormalisedVector(0, 0, 0), ArgumentOutOfRangeException,
                        "vector is non-normalised. magnitudeSquared=0");
  // Not a number is no length at all.
  EXPECT_THROW_KIND_MSG(Normal::FromNormalisedVector(NAN, 0, 0), ArgumentOutOfRangeException,
                        "vector is non-normalised. magnitudeSquared=NaN");
  // The error also carries a parameter name, which the message check above does not look at, so it
  // is caught by hand here. The name is that of the squared length, not of the vector passed in.
  try {
    Normal::FromNormalisedVector(2, 0, 0);
    // Reached only when nothing was thrown; without it a missing error would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "magnitudeSquared");
  }
}

// The unchecked construction divides by the length, so (3, 0, 4) of length 5 becomes (0.6, 0,
// 0.8). A vector too short to give a reliable direction yields the zero normal instead of an
// error, so callers have to expect a normal without a direction.
TEST(MathsNormal, AnyVectorIsNormalisedAndTooShortOnesGiveTheZeroNormal) {
  const Normal n = Normal::FromNonNormalisedVector(3, 0, 4);
  EXPECT_TRUE(Near(n.ToVector3(), {0.6f, 0, 0.8f}));
  EXPECT_EQ(Normal::FromNonNormalisedVector(0, 0, 0).ToVector3(), Vector3::zero);
  // Short but not zero: the cut-off lies above a length of 0.000005.
  EXPECT_EQ(Normal::FromNonNormalisedVector(Vector3(0.000005f, 0, 0)).ToVector3(), Vector3::zero);
  EXPECT_EQ(Normal(Vector3(0, -7, 0)), Normal::down);
  // The direction runs from the first point to the second: (1, 1, -4) - (1, 1, 1) is (0, 0, -5),
  // which normalises to back.
  EXPECT_TRUE(Near(Normal::FromVectorBetween(Vector3(1, 1, 1), Vector3(1, 1, -4)), Vector3::back));
  const Normal copy(n);
  EXPECT_EQ(copy, n);
  // A default-constructed normal is the zero normal, not some axis.
  EXPECT_EQ(Normal().ToVector3(), Vector3::zero);
}

// Ties each constant to the construction from the matching vector axis, so a swapped sign or axis
// in one of them shows up here.
TEST(MathsNormal, AxisConstantsAreThoseOfTheCheckedConstruction) {
  EXPECT_EQ(Normal::up, Normal::FromNormalisedVector(Vector3::up));
  EXPECT_EQ(Normal::down, Normal::FromNormalisedVector(Vector3::down));
  EXPECT_EQ(Normal::left, Normal::FromNormalisedVector(Vector3::left));
  EXPECT_EQ(Normal::right, Normal::FromNormalisedVector(Vector3::right));
  EXPECT_EQ(Normal::forward, Normal::FromNormalisedVector(Vector3::forward));
  EXPECT_EQ(Normal::back, Normal::FromNormalisedVector(Vector3::back));
  EXPECT_EQ(Normal::forward.ToVector3().z, 1.0f);
}

TEST_F(MathsNormalBoxed, EqualityIsTheEnginesVectorEquality) {
  // The normal under test is (1, 0, 0), and the two others differ from it in y by about 0.000001
  // and 0.0001. Their squared distances are near 1e-12 and 1e-8, so the tolerance of the equality
  // lies between these.
  const Normal a = Normal::FromNonNormalisedVector(1, 0, 0);
  Vector3 nudged(1, 0.000001f, 0);
  EXPECT_TRUE(a == Normal(nudged));
  EXPECT_FALSE(a != Normal(nudged));
  EXPECT_TRUE(a != Normal::FromNonNormalisedVector(1, 0.0001f, 0));

  EXPECT_TRUE(a.Equals(platform::Boxed(Normal::right)));
  EXPECT_FALSE(a.Equals(platform::Boxed(Vector3::right)));  // a plain vector is no normal
  // Both normals hold the same components here. Normals that are equal merely within the tolerance
  // are not covered by this check.
  EXPECT_EQ(a.GetHashCode(), Normal::right.GetHashCode());
  EXPECT_EQ(Normal::up.ToString(), "(0.0, 1.0, 0.0)");
}

// A cross product or projection of unit vectors is usually shorter than 1, so the result has to be
// normalised to stay a normal. Where the raw result vanishes, as for parallel inputs, the zero
// normal comes back.
TEST(MathsNormal, CrossAndProjectionNormaliseTheirResults) {
  EXPECT_EQ(Normal::Cross(Normal::up, Normal::up).ToVector3(), Vector3::zero);
  EXPECT_EQ(Normal::Cross(Normal::right, Normal::up), Normal::forward);
  // The raw product is (0, 0, 0.707), since the inputs are 45 degrees apart; normalising stretches
  // it to forward.
  EXPECT_EQ(Normal::Cross(Normal::FromNonNormalisedVector(1, 1, 0), Normal::up), Normal::forward);
  // Removing the up part leaves (0.707, 0, 0), which is normalised to right.
  EXPECT_EQ(Normal::ProjectOnPlane(Normal::FromNonNormalisedVector(1, 1, 0), Normal::up), Normal::right);
  EXPECT_EQ(Normal::ProjectOnPlane(Normal::up, Normal::up).ToVector3(), Vector3::zero);
  EXPECT_FLOAT_EQ(Normal::Dot(Normal::FromNonNormalisedVector(1, 1, 0), Normal::right), 0.70710677f);
  // Scaling leaves unit length, so the product is a plain vector and not a normal.
  EXPECT_EQ(Normal::up * 2.5f, Vector3(0, 2.5f, 0));
}

TEST(MathsNormal, SlerpTurnsOnTheGreatCircle) {
  EXPECT_TRUE(Near(Normal::Slerp(Normal::right, Normal::forward, 0.5f), {0.70710677f, 0, 0.70710677f}));
  // Slerp clamps its parameter, so 2 acts as 1 and gives the end normal.
  EXPECT_EQ(Normal::Slerp(Normal::right, Normal::forward, 2), Normal::forward);
  // Unclamped, 2 goes twice the 90 degrees from right to forward, ending 180 degrees from right,
  // at left. The looser tolerance leaves room for rounding.
  EXPECT_TRUE(Near(Normal::SlerpUnclamped(Normal::right, Normal::forward, 2), Vector3::left, 1e-4f));
}

TEST(MathsNormal, AngleBetweenIsTheUnclampedArcCosine) {
  EXPECT_FLOAT_EQ(Normal::AngleBetween(Normal::up, Normal::right).radians, 1.5707964f);
  EXPECT_FLOAT_EQ(Normal::AngleBetween(Normal::up, Normal::up).radians, 0.0f);
  // Kept as it is: a normal whose dot product with itself rounds above 1 is
  // not-a-number degrees away from itself.
  const Normal n = Normal::FromNonNormalisedVector(1, 0, 4);
  // Confirms the premise of the next check: the arc cosine is not a number only if rounding really
  // pushed this product above 1.
  ASSERT_GT(Normal::Dot(n, n), 1.0f);
  EXPECT_TRUE(std::isnan(Normal::AngleBetween(n, n).radians));
}

TEST(MathsNormal, RotationsTurnNormalsIntoNormals) {
  const Quaternion quarterTurn = Quaternion::Euler(0, 90, 0);
  // A turn of 90 degrees about y carries forward to right and right to back; the expectations
  // below use the same turn.
  EXPECT_EQ(quarterTurn * Normal::forward, Normal::right);
  EXPECT_EQ(QuaternionExtensions::GetForward(quarterTurn), Normal::right);
  EXPECT_EQ(QuaternionExtensions::GetRight(quarterTurn), Normal::back);
  EXPECT_EQ(QuaternionExtensions::GetForward(Quaternion::identity), Normal::forward);
  // A rotation that is not unit length still gives a unit result.
  const Quaternion stretched(0, 0, 0, 2);
  EXPECT_TRUE(Near((stretched * Normal::up).ToVector3(), Vector3::up));
}

TEST(MathsDummyLocator, DefaultsAndAForwardThatFollowsTheRotation) {
  // With only a position given, the rotation defaults to identity and the scale to one.
  DummyLocator placed(Vector3(1, 2, 3));
  EXPECT_EQ(placed.position(), Vector3(1, 2, 3));
  EXPECT_EQ(placed.rotation(), Quaternion::identity);
  EXPECT_EQ(placed.scale(), Vector3::one);
  EXPECT_EQ(placed.forward(), Normal::forward);

  DummyLocator turned(Vector3::zero, Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(turned.scale(), Vector3::one);
  EXPECT_EQ(turned.forward(), Normal::right);

  DummyLocator full(Vector3::zero, Quaternion::identity, Vector3(2, 3, 4));
  EXPECT_EQ(full.scale(), Vector3(2, 3, 4));
  // Changes go in through the mutable interface and are read back through the read-only one. Both
  // refer to the same object, so the reads must see the writes.
  IMutableLocator& mutableLocator = full;
  mutableLocator.set_position(Vector3(5, 5, 5));
  mutableLocator.set_rotation(Quaternion::Euler(0, -90, 0));
  mutableLocator.set_scale(Vector3::one);
  const ILocator& locator = full;
  EXPECT_EQ(locator.position(), Vector3(5, 5, 5));
  EXPECT_EQ(locator.scale(), Vector3::one);
  // Forward has no setter call here: it follows from the new rotation, and -90 degrees about y
  // turns it to left.
  EXPECT_EQ(locator.forward(), Normal::left);
}

}  // namespace
}  // namespace tv::framework
