// Angles in radians and the three-angle rotation: the constants, conversions,
// interpolation without wrapping, trigonometry and text forms.
#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.hpp"

#include <cmath>
#include <string>

#include "framework/maths/angle.hpp"
#include "framework/maths/normal.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/core/text/culture.hpp"

namespace tv::framework {
namespace {

using platform::Vector2;
using platform::Vector3;

// Boxed values need the registry, which the engine fixture sets up.
using MathsAngleBoxed = platform::testing::EngineFixture;

TEST(MathsAngle, ConstantsAreTheSinglePrecisionRadianValues) {
  EXPECT_EQ(Angle::degrees90.radians, 1.5707964f);
  EXPECT_EQ(Angle::degrees180.radians, 3.1415927f);
  EXPECT_EQ(Angle::degrees270.radians, 4.712389f);
  EXPECT_EQ(Angle::degrees360.radians, 6.2831855f);
  EXPECT_EQ(Angle::radiansPiOver2, Angle::degrees90);
  EXPECT_EQ(Angle::radiansPi, Angle::degrees180);
  EXPECT_EQ(Angle::radians3PiOver2, Angle::degrees270);
  EXPECT_EQ(Angle::radians2Pi, Angle::degrees360);
  EXPECT_EQ(Angle::zero.radians, 0.0f);
  EXPECT_EQ(Angle::degrees0, Angle::radians0);
}

TEST(MathsAngle, DegreesConvertWithTheSinglePrecisionFactors) {
  // An exact comparison: the conversion has to land on the very float that the constant holds, not
  // just close to it.
  EXPECT_EQ(Angle::FromDegrees(90).ToRadians(), Angle::degrees90.radians);
  EXPECT_EQ(Angle::FromDegrees(90).ToRadians(), 1.5707964f);
  EXPECT_EQ(Angle::FromDegrees(180), Angle::degrees180);
  EXPECT_EQ(Angle::FromDegrees(1).radians, 0.017453292f);
  EXPECT_EQ(Angle::FromRadians(1).ToDegrees(), 57.29578f);
  EXPECT_EQ(Angle(2.5f), Angle::FromRadians(2.5f));
  // Two turns stay two turns; negative angles stay negative.
  EXPECT_NEAR(Angle::FromDegrees(720).radians, 12.566371f, 1e-5f);
  // -450 degrees is more than a full turn, and it comes back as -450, not as -90 or 270. The
  // tolerance covers the rounding of the trip through radians.
  EXPECT_NEAR(Angle::FromDegrees(-450).ToDegrees(), -450.0f, 1e-3f);
}

// The result is the angle divided by the unit: 135 / 90 = 1.5. Clamping limits it to the range
// from -1 to 1, not from 0 to 1, so -135 degrees gives -1 when clamped and -1.5 when not.
TEST(MathsAngle, NormaliseIsTheRatioToAUnitClampedOnRequest) {
  const Angle unit = Angle::FromDegrees(90);
  struct Case {
    float degrees;
    bool clamp;
    float expected;
  };
  for (const Case& c : {Case{45, false, 0.5f}, Case{135, false, 1.5f}, Case{135, true, 1.0f},
                        Case{-135, true, -1.0f}, Case{-135, false, -1.5f}, Case{45, true, 0.5f}}) {
    SCOPED_TRACE(::testing::Message() << c.degrees << (c.clamp ? " clamped" : ""));
    EXPECT_FLOAT_EQ(Angle::FromDegrees(c.degrees).Normalise(unit, c.clamp), c.expected);
  }
}

TEST(MathsAngle, InterpolationRunsAlongTheNumbersWithoutWrapping) {
  const Angle from = Angle::FromDegrees(30);
  const Angle to = Angle::FromDegrees(60);
  // The plain form limits the factor to 0..1, so 2 acts as 1 and -1 as 0, and the end points come
  // back exactly.
  EXPECT_EQ(Angle::Lerp(from, to, 2), to);
  EXPECT_EQ(Angle::Lerp(from, to, -1), from);
  // from + (to - from) * 2 is the same as to * 2 - from, here 90 degrees.
  EXPECT_FLOAT_EQ(Angle::LerpUnclamped(from, to, 2).radians, (to * 2 - from).radians);
  // 30 - (60 - 30) = 0. EXPECT_FLOAT_EQ allows only a few representable steps, which is next to
  // nothing around zero, so the terms have to cancel almost perfectly.
  EXPECT_FLOAT_EQ(Angle::LerpUnclamped(from, to, -1).ToDegrees(), 0.0f);
  // 350 to 10 degrees passes through 180, not through 0.
  EXPECT_NEAR(Angle::Lerp(Angle::FromDegrees(350), Angle::FromDegrees(10), 0.5f).ToDegrees(), 180.0f, 1e-3f);
}

TEST(MathsAngle, ArithmeticAndComparisonActOnTheRadians) {
  // 1 and 0.25 are exact in binary, and so are the sums, products and quotients below, which is
  // why exact comparison works here.
  const Angle a = Angle::FromRadians(1.0f);
  const Angle b = Angle::FromRadians(0.25f);
  EXPECT_EQ((a + b).radians, 1.25f);
  EXPECT_EQ((a - b).radians, 0.75f);
  EXPECT_EQ((-a).radians, -1.0f);
  EXPECT_EQ((a * 3).radians, 3.0f);
  EXPECT_EQ((a / 4).radians, 0.25f);
  // Dividing by an angle gives a plain number, the ratio, while dividing by a number on the line
  // above gives another angle.
  EXPECT_EQ(a / b, 4.0f);
  EXPECT_TRUE(b < a && b <= a && a > b && a >= b && a != b && a == Angle(1.0f));
  EXPECT_TRUE(a <= a && a >= a && !(a < a) && !(a > a));
  EXPECT_EQ(Angle(-2.0f).Abs(), Angle(2.0f));
  // The lower limit comes first: 5 is cut to a = 1, -5 is raised to b = 0.25, and 0.5 lies between
  // them and stays.
  EXPECT_EQ(Angle(5.0f).Clamp(b, a), a);
  EXPECT_EQ(Angle(-5.0f).Clamp(b, a), b);
  EXPECT_EQ(Angle(0.5f).Clamp(b, a), Angle(0.5f));
}

TEST(MathsAngle, TrigonometryDoesNotClampItsArguments) {
  EXPECT_FLOAT_EQ(Angle::degrees180.Cos(), -1.0f);
  EXPECT_FLOAT_EQ(Angle::degrees90.Sin(), 1.0f);
  EXPECT_FLOAT_EQ(Angle::FromDegrees(45).Tan(), 1.0f);
  EXPECT_FLOAT_EQ(Angle::Acos(0).radians, Angle::degrees90.radians);
  EXPECT_FLOAT_EQ(Angle::Asin(-1).radians, -Angle::degrees90.radians);
  EXPECT_FLOAT_EQ(Angle::Atan(1).ToDegrees(), 45.0f);
  // The two-argument form takes y first and then x. The point x = -1, y = 1 lies in the second
  // quadrant, so the answer is 135 degrees; the bare ratio of -1 would give -45.
  EXPECT_FLOAT_EQ(Angle::Atan(1, -1).ToDegrees(), 135.0f);
  // Even a hair above 1 gives not-a-number. A caller whose cosine may be rounded past 1 has to
  // limit it before the call.
  EXPECT_TRUE(std::isnan(Angle::Acos(1.0001f).radians));
  EXPECT_TRUE(std::isnan(Angle::Asin(-2.0f).radians));
}

TEST(MathsAngle, AngleBetweenNormalsAndWidenedVectors) {
  EXPECT_FLOAT_EQ(Angle::CalculateAngleBetween(Normal::up, Normal::right).radians, Angle::degrees90.radians);
  EXPECT_FLOAT_EQ(Angle::CalculateAngleBetween(Normal::up, Normal::down).radians, Angle::degrees180.radians);
  // Neither vector needs to be unit length; the 2-D one lies in the z = 0 plane.
  EXPECT_FLOAT_EQ(Angle::CalculateAngleBetween(Vector3(3, 3, 0), Vector2(5, 0)).ToDegrees(), 45.0f);
  // The 2-D y stays y when widened, which makes it perpendicular to the z axis. Had it been laid
  // along z, the angle would be 0.
  EXPECT_FLOAT_EQ(Angle::CalculateAngleBetween(Vector3(0, 0, 2), Vector2(0, 7)).ToDegrees(), 90.0f);
}

TEST(MathsAngle, TextIsDegreesInTheCurrentCultureWithOneDecimal) {
  EXPECT_EQ(Angle::degrees90.ToString(), "90.0\u00B0");
  EXPECT_EQ(Angle::FromDegrees(-45).ToString(), "-45.0\u00B0");
  {
    // The inner block ends this culture before the German one starts. The value is held in
    // radians, so turning it back into degrees can be slightly off; one decimal hides that.
    platform::ScopedCurrentCulture culture("en-US");
    EXPECT_EQ(Angle::FromDegrees(1234.5f).ToString(), "1,234.5\u00B0");
  }
  platform::ScopedCurrentCulture culture("de-DE");
  EXPECT_EQ(Angle::degrees90.ToString(), "90,0\u00B0");
}

TEST_F(MathsAngleBoxed, EqualityOfBoxedValuesAndHashes) {
  const Angle a = Angle::FromDegrees(30);
  EXPECT_TRUE(a.Equals(platform::Boxed(Angle::FromDegrees(30))));
  EXPECT_FALSE(a.Equals(platform::Boxed(Angle::FromDegrees(31))));
  EXPECT_FALSE(a.Equals(platform::Boxed(a.radians)));  // a bare float is no angle
  // An empty box compares as unequal and does not throw.
  EXPECT_FALSE(a.Equals(platform::Boxed()));
  EXPECT_EQ(a.GetHashCode(), Angle::FromDegrees(30).GetHashCode());
  EXPECT_EQ(Angle(0.0f).GetHashCode(), Angle(-0.0f).GetHashCode());  // equal angles hash alike
  // Hashes of different values may collide in general; this only pins that these two do not.
  EXPECT_NE(a.GetHashCode(), Angle::FromDegrees(60).GetHashCode());
}

TEST(MathsEulerAngles, DegreesAndRadiansRoundTrip) {
  // The last argument says whether the numbers are degrees. The components are kept as radians, so
  // 90 returns with a small rounding error, while the zeros survive exactly.
  const Vector3 degrees = EulerAngles(90, 0, 0, true).ToDegrees();
  EXPECT_NEAR(degrees.x, 90.0f, 1e-4f);
  EXPECT_EQ(degrees.y, 0.0f);
  EXPECT_EQ(degrees.z, 0.0f);
  EXPECT_EQ(EulerAngles(1, 2, 3, false).ToRadians(), Vector3(1, 2, 3));
  EXPECT_EQ(EulerAngles(1, 2, 3, false).x, Angle(1.0f));
  EXPECT_EQ(EulerAngles::FromRadians(Vector3(0.5f, 1, 1.5f)).ToRadians(), Vector3(0.5f, 1, 1.5f));
  EXPECT_EQ(EulerAngles::FromDegrees(Vector3(90, 180, 270)).y, Angle::degrees180);
  EXPECT_EQ(EulerAngles::FromDegrees(90, 180, 270).z, Angle::FromDegrees(270));
  EXPECT_EQ(EulerAngles::FromAngles(Angle(1.0f), Angle(2.0f), Angle(3.0f)).ToRadians(), Vector3(1, 2, 3));
  EXPECT_EQ(EulerAngles::zero.ToRadians(), Vector3::zero);
}

TEST(MathsEulerAngles, ArithmeticIsPerComponentAndTheRotationUsesDegrees) {
  const EulerAngles a(1, 2, 3, false);
  const EulerAngles b(0.5f, 0.5f, 0.5f, false);
  EXPECT_EQ((a + b).ToRadians(), Vector3(1.5f, 2.5f, 3.5f));
  EXPECT_EQ((a - b).ToRadians(), Vector3(0.5f, 1.5f, 2.5f));
  EXPECT_EQ((a * 2).ToRadians(), Vector3(2, 4, 6));
  EXPECT_EQ((a / 2).ToRadians(), Vector3(0.5f, 1, 1.5f));
  // Quaternion::Euler takes degrees, so the stored radians have to be converted back first;
  // passing them on directly would turn by about 1.57 degrees.
  EXPECT_EQ(EulerAngles(0, 90, 0, true).ToQuaternion(), platform::Quaternion::Euler(0, 90, 0));
  // A quarter turn about y carries forward onto right, which fixes the sense of the rotation as
  // well as its size.
  EXPECT_EQ(EulerAngles(0, 90, 0, true).ToQuaternion() * Vector3::forward, Vector3::right);
}

TEST(MathsEulerAngles, TextJoinsTheThreeAngleTexts) {
  EXPECT_EQ(EulerAngles::zero.ToString(), "{0.0\u00B0, 0.0\u00B0, 0.0\u00B0}");
  EXPECT_EQ(EulerAngles(90, -45, 180, true).ToString(), "{90.0\u00B0, -45.0\u00B0, 180.0\u00B0}");
}

}  // namespace
}  // namespace tv::framework
