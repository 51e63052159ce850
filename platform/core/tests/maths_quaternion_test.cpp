#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/tests/maths_expect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

TEST(MathsQuaternion, EulerTurnsTheEnginesWay) {
  struct Case {
    Vector3 euler, input, output;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},   // yaw: forward to right
      {{90, 0, 0}, Vector3::forward, Vector3::down},    // pitch: forward to down
      {{0, 0, 90}, Vector3::right, Vector3::up},        // roll: right to up
      {{0, -90, 0}, Vector3::forward, Vector3::left},
      {{0, 180, 0}, Vector3(1, 2, 3), Vector3(-1, 2, -3)},
      // z first, then x, then y: roll takes right to up, pitch up to forward, yaw forward to right.
      {{90, 90, 90}, Vector3::right, Vector3::right},
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      {{0, 90, 90}, Vector3::right, Vector3::up},
  };
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.output);
  // The composition order, spelt out.
  EXPECT_EQ(Quaternion::Euler(30, 40, 50),
            Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50));
  EXPECT_NE(Quaternion::Euler(30, 40, 50),
            Quaternion::Euler(0, 0, 50) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 40, 0));
  // Rotation a after b.
  Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(90, 0, 0);
  ExpectNear((a * b) * Vector3::forward, a * (b * Vector3::forward));
}

TEST(MathsQuaternion, EulerAnglesRoundTripInto0To360) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},     {{0, -30, 0}, {0, 330, 0}},      {{-90, 0, 0}, {270, 0, 0}},
      {{-45, -45, -45}, {315, 315, 315}}, {{0, 450, 0}, {0, 90, 0}},     {{80, 190, 200}, {80, 190, 200}},
      // x beyond 90 comes back as its mirror: (180 - x, y + 180, z + 180).
      {{100, 0, 0}, {80, 180, 180}},
      // Straight down: y and z turn about the same axis, reported as y alone.
      {{90, 30, 0}, {90, 30, 0}},       {{90, 30, 20}, {90, 10, 0}},
  };
  for (const Case& c : cases) {
    Vector3 out = Quaternion::Euler(c.in).eulerAngles();
    ExpectNear(out, c.out, 2e-3f);
    // The same rotation, though possibly as the negated quaternion (which == rejects).
    for (Vector3 axis : {Vector3::right, Vector3::up, Vector3::forward})
      ExpectNear(Quaternion::Euler(out) * axis, Quaternion::Euler(c.in) * axis);
  }
  EXPECT_EQ(Quaternion::identity.eulerAngles().ToString(), "(0.0, 0.0, 0.0)");
  EXPECT_EQ(Quaternion::Euler(0, 90, 0).eulerAngles().ToString(), "(0.0, 90.0, 0.0)");
  Quaternion q;
  q.SetEulerAngles(Vector3(0, 90, 0));
  EXPECT_EQ(q, Quaternion::Euler(0, 90, 0));
}

TEST(MathsQuaternion, EqualityByDotProduct) {
  // Equal when the dot product exceeds 1 - 1e-6: about 0.162 degrees apart.
  EXPECT_TRUE(Quaternion::AngleAxis(0.15f, Vector3::up) == Quaternion::identity);
  EXPECT_FALSE(Quaternion::AngleAxis(0.17f, Vector3::up) == Quaternion::identity);
  // q and -q are the same rotation but not ==.
  Quaternion q = Quaternion::Euler(10, 20, 30);
  Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_FALSE(q == negated);
  ExpectNear(negated * Vector3::forward, q * Vector3::forward);
  EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
}

TEST(MathsQuaternion, LookRotation) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::forward), Quaternion::identity);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(Quaternion::LookRotation(Vector3(0, 0, 5)), Quaternion::identity);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  // Forward along the up hint: the shortest turn from (0, 0, 1).
  EXPECT_EQ(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(-90, 0, 0));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::right, Vector3::zero), Quaternion::Euler(0, 90, 0));

  const Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {0.3f, 0, -2}};
  for (Vector3 d : directions) {
    Quaternion q = Quaternion::LookRotation(d, Vector3::up);
    ExpectNear(q * Vector3::forward, d.normalized());
    // Its up stays in the plane of forward and the hint, on the hint's side; its right is level.
    EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);
    EXPECT_GT((q * Vector3::up).y, 0.0f);
  }
  // With a tilted up hint the roll follows it.
  ExpectNear(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up, Vector3::right);
}

TEST(MathsQuaternion, FromToRotationAndAngleAxis) {
  ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::right) * Vector3::forward, Vector3::right);
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(Quaternion::FromToRotation(Vector3(0, 3, 0), Vector3(0, 1, 0)), Quaternion::identity);
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
  const Vector3 directions[] = {Vector3::forward, Vector3::up, Vector3::right, {1, 2, 3}};
  for (Vector3 d : directions) {
    Quaternion opposite = Quaternion::FromToRotation(d, -d);
    ExpectNear(opposite * d.normalized(), -d.normalized());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, opposite), 180.0f, 1e-3f);
  }
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero), Quaternion::identity);
  float angle;
  Vector3 axis;
  Quaternion::AngleAxis(60, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 60.0f, 1e-4f);
  ExpectNear(axis, Vector3(1, 1, 0).normalized());
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::right);
}

TEST(MathsQuaternion, InterpolationEndpointsAndMidpoint) {
  const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  EXPECT_EQ(Quaternion::Slerp(a, b, 0.0f), a);
  EXPECT_EQ(Quaternion::Slerp(a, b, 1.0f), b);
  EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
  EXPECT_EQ(Quaternion::Slerp(a, b, 3.0f), b);
  EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
  EXPECT_EQ(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(Quaternion::Lerp(a, b, -1.0f), a);
  // The shorter way round: 270 degrees of yaw is reached through -45.
  EXPECT_EQ(Quaternion::Slerp(a, Quaternion::Euler(0, 270, 0), 0.5f), Quaternion::Euler(0, -45, 0));
  EXPECT_EQ(Quaternion::Lerp(a, Quaternion::Euler(0, 270, 0), 0.5f), Quaternion::Euler(0, -45, 0));
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.3f).normalized().w, Quaternion::Slerp(a, b, 0.3f).w, 1e-6f);

  EXPECT_EQ(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0));
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 200.0f), b);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
}

TEST(MathsQuaternion, InverseNormaliseAndIndex) {
  Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::identity);
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
  EXPECT_EQ(Quaternion(0, 0, 0, 2).normalized(), Quaternion::identity);
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity);
  EXPECT_EQ(Quaternion(0, 3, 0, 4).normalized().y, 0.6f);
  EXPECT_EQ(q[3], q.w);
  EXPECT_THROW_KIND_MSG(q[4], IndexOutOfRangeException, "Invalid Quaternion index!");
}

}  // namespace
}  // namespace tv::platform
