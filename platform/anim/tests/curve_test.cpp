// Curves: Hermite segments between keys, wrap modes outside them, key editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/curve.hpp"
#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

// One row of the table: the name is printed when the row fails, so it should tell the rows apart.
struct CurveCase {
  const char* name;
  Curve curve;
  float time;
  float expected;
};

// Keys given only time and value have flat tangents, so each half is a smooth step. At 0.125 the
// rise is a quarter done: 3 x 0.0625 - 2 x 0.015625 = 0.15625.
Curve ThreeKeyBump() {
  return Curve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
}

// The value equals the time over [0, 2], so an expected value is simply the wrapped time: looping
// takes -0.5 to 1.5, and ping-pong takes 2.5 to 4 - 2.5 = 1.5.
Curve Looping(CurveWrapMode pre, CurveWrapMode post) {
  Curve c = Curve::Linear(0, 0, 2, 2);
  c.preWrapMode = pre;
  c.postWrapMode = post;
  return c;
}

TEST(CurveTest, EvaluatesAcrossTheTableOfShapesAndWrapModes) {
  // An infinite tangent marks a step that holds the first key's value until the next key. Put into
  // the Hermite formula it would not give a finite result, so it needs its own case.
  const float inf = std::numeric_limits<float>::infinity();
  const CurveCase cases[] = {
      {"empty curve", Curve(), 3, 0},
      {"single key", Curve({Keyframe(2, 7)}), -5, 7},
      {"line start", Curve::Linear(0, 0, 1, 1), 0, 0},
      {"line quarter", Curve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
      {"line end", Curve::Linear(0, 0, 1, 1), 1, 1},
      {"falling line", Curve::Linear(0, 1, 1, 0), 0.75f, 0.25f},
      {"line over two seconds", Curve::Linear(0, 0, 2, 4), 0.5f, 1},
      {"flat tangents: the middle key", ThreeKeyBump(), 0.5f, 1},
      {"flat tangents: smooth step half way up", ThreeKeyBump(), 0.25f, 0.5f},
      {"flat tangents: smooth step at an eighth", ThreeKeyBump(), 0.125f, 0.15625f},
      {"ease in out half way", Curve::EaseInOut(0, 2, 4, 6), 2, 4},
      {"clamped before", Curve::Linear(1, 3, 2, 5), -10, 3},
      {"clamped after", Curve::Linear(1, 3, 2, 5), 10, 5},
      {"loop after", Looping(CurveWrapMode::Clamp, CurveWrapMode::Loop), 2.5f, 0.5f},
      {"loop before", Looping(CurveWrapMode::Loop, CurveWrapMode::Clamp), -0.5f, 1.5f},
      {"ping-pong after", Looping(CurveWrapMode::Clamp, CurveWrapMode::PingPong), 2.5f, 1.5f},
      {"ping-pong second pass", Looping(CurveWrapMode::Clamp, CurveWrapMode::PingPong), 4.5f, 0.5f},
      {"step: infinite out tangent", Curve({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)}), 0.99f, 1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
  }
}

// The tangent must be scaled by the segment's length. Without the factor of 2 s the result would
// be 0.125 x 4 + 1 = 1.5, not 2.
TEST(CurveTest, TangentsAreSlopesPerSecondAcrossTheSegment) {
  // Flat ends with a steep start: the out tangent 4 over a 2 s segment pushes
  // the first half above the straight line.
  Curve c({Keyframe(0, 0, 0, 4), Keyframe(2, 2, 0, 0)});
  // h10 at s = 0.5 is 0.125; 0.125 x 2 s x 4 + h01 0.5 x 2.
  EXPECT_NEAR(c.Evaluate(1), 2.0f, 1e-5f);
}

TEST(CurveTest, KeysStaySortedAndADuplicateTimeIsRefused) {
  EXPECT_EQ(Curve().lastKeyTime(), 0.f) << "no keys, no length";
  Curve c({Keyframe(1, 10), Keyframe(0, 0)});
  ASSERT_EQ(c.length(), 2u);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.lastKeyTime(), 1.f) << "the latest key, whatever order they came in";
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  // Refusal is signalled by -1 and leaves the existing key at 5, as the next check confirms.
  EXPECT_EQ(c.AddKey(0.5f, 6), -1);
  EXPECT_EQ(c.keys()[1].value, 5);
  // The key at 0 leaves the front and is sorted in again behind 0.5 and 1, so the index returned
  // is its new one, 2; indices held from before are stale.
  EXPECT_EQ(c.MoveKey(0, Keyframe(2, 20)), 2);
  EXPECT_EQ(c.keys()[0].time, 0.5f);
  EXPECT_EQ(c.lastKeyTime(), 2.f) << "a key moved past the end extends the curve";
  c.RemoveKey(0);
  EXPECT_EQ(c.length(), 2u);
  EXPECT_THROW(c.RemoveKey(5), ArgumentOutOfRangeException);
  // Every ordered comparison with NaN is false, so a search for the segment could end nowhere; the
  // result must still be finite.
  EXPECT_TRUE(std::isfinite(c.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace tv::platform
