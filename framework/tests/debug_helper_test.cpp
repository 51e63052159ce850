// Debug drawing as the engine's recorded debug lines show it.
#include <gtest/gtest.h>

#include <vector>

#include "framework/debug/debug_helper.hpp"
#include "platform/render/debug_lines.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::Color;
using platform::DebugLine;
using platform::Vector3;
using Attributes = DebugHelper::LineAttributes;

// A unit direction as the maths library's normals give it.
struct Direction {
  // Direction has no conversion to Vector3, so it can't slip into the tip overload of DrawArrow by
  // accident; ToVector3 is the way to get its components as a vector.
  Vector3 components;
  Vector3 ToVector3() const { return components; }
};

// Holds end points alone. Colour, duration and depth test are checked separately, on the DebugLine
// itself.
struct Segment {
  Vector3 start;
  Vector3 end;
};

// The static DebugHelper calls name no engine, so the constructor asks for the fixture's engine
// before a test body draws. Recorded lines add up within a test until it calls Clear.
class DebugHelperTest : public platform::testing::EngineFixture {
 protected:
  DebugHelperTest() { engine(); }

  // Returns a copy, so a result that is kept stays valid after the recorder is cleared.
  std::vector<DebugLine> Lines() { return platform::DebugLines::Of(engine()).Lines(); }

  // Compares start and end points within float rounding (the engine's vector equality).
  void ExpectSegments(const std::vector<Segment>& expected) {
    const std::vector<DebugLine> lines = Lines();
    // Guards the indexing below. A failed ASSERT in a helper returns from the helper alone, so the
    // calling test still runs on to its next statement.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].start == expected[i].start)
          << "line " << i << " starts at " << lines[i].start.ToString() << ", not " << expected[i].start.ToString();
      EXPECT_TRUE(lines[i].end == expected[i].end)
          << "line " << i << " ends at " << lines[i].end.ToString() << ", not " << expected[i].end.ToString();
    }
  }
};

// The cases add one constructor argument at a time, so the values not yet given show their
// defaults: white, duration 0 and depth test on.
TEST_F(DebugHelperTest, TheAttributesTypeChoosesWhatReachesTheEngine) {
  struct Case {
    Attributes attributes;
    Color colour;
    float duration;
    bool depthTest;
  } const cases[] = {
      {Attributes(), Color::white, 0.f, true},
      {Attributes(Color::red), Color::red, 0.f, true},
      {Attributes(Color::green, 2.f), Color::green, 2.f, true},
      {Attributes(Color::blue, 3.f, false), Color::blue, 3.f, false},
  };
  for (const Case& c : cases) {
    // Without this, lines from the earlier cases would still be recorded and the size check of 1
    // would fail from the second case on.
    platform::DebugLines::Of(engine()).Clear();
    DebugHelper::DrawLine({0, 0, 0}, {1, 2, 3}, c.attributes);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, c.colour);
    EXPECT_EQ(lines[0].duration, c.duration);
    EXPECT_EQ(lines[0].depthTest, c.depthTest);
    EXPECT_EQ(lines[0].end, Vector3(1, 2, 3));
  }
}

// The constructor stores red, 5 and false, and changing type afterwards leaves those fields in
// place. With type Colour just the red gets through, while duration and depth test arrive as 0 and
// true. With type Default even the red is dropped and the line is white.
TEST_F(DebugHelperTest, FieldsBeyondTheTypeAreNotPassedOn) {
  Attributes attributes(Color::red, 5.f, false);
  attributes.type = Attributes::Type::Colour;
  DebugHelper::DrawLine({0, 0, 0}, {1, 0, 0}, attributes);
  attributes.type = Attributes::Type::Default;
  DebugHelper::DrawLine({0, 0, 0}, {1, 0, 0}, attributes);
  DebugHelper::DrawLine({0, 0, 0}, {1, 0, 0});  // the default attributes
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].colour, Color::red);
  EXPECT_EQ(lines[0].duration, 0.f);
  EXPECT_TRUE(lines[0].depthTest);
  EXPECT_EQ(lines[1].colour, Color::white);
  EXPECT_EQ(lines[2].colour, Color::white);
  // The default attributes are shared static state, so this checks that the draws above left their
  // type as it was.
  EXPECT_EQ(DebugHelper::defaultAttributes.type, Attributes::Type::Default);
}

TEST_F(DebugHelperTest, AnUnknownTypeIsOutOfRangeAndDrawsNothing) {
  Attributes attributes(Color::red);
  // Forces a value outside the named types. The number ends up in the exception's text, so another
  // value here needs the expected strings changed too.
  attributes.type = static_cast<Attributes::Type>(7);
  EXPECT_THROW_KIND_MSG(DebugHelper::DrawLine({0, 0, 0}, {1, 0, 0}, attributes), ArgumentOutOfRangeException,
                        "Specified argument was out of the range of valid values. (Parameter 'Unexpected type 7')");
  // The same failure through the attributes' own DrawLine. The parameter name holds the whole
  // phrase, which is why the full message shows it inside "(Parameter '...')".
  try {
    attributes.DrawLine({0, 0, 0}, {1, 0, 0});
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "Unexpected type 7");
  }
  EXPECT_TRUE(Lines().empty());
}

// With n points, a strip and a fan both give n - 1 lines, and no points or a single point give
// none. Three points make two lines for each shape. Nothing is cleared between the two draws, so
// the strip sits at indices 0 and 1 and the fan at 2 and 3.
TEST_F(DebugHelperTest, StripsJoinNeighboursAndFansJoinTheFirstPoint) {
  const std::vector<Vector3> none;
  const std::vector<Vector3> one = {{1, 0, 0}};
  DebugHelper::DrawLineStrip(none);
  DebugHelper::DrawLineStrip(one);
  DebugHelper::DrawLineFan(none);
  DebugHelper::DrawLineFan(one);
  EXPECT_TRUE(Lines().empty());

  const std::vector<Vector3> three = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  DebugHelper::DrawLineStrip(three);
  DebugHelper::DrawLineFan(three, Attributes(Color::red));
  ExpectSegments({
      {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}},  // strip
      {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 1, 0}},  // fan
  });
  EXPECT_EQ(Lines()[1].colour, Color::white);
  EXPECT_EQ(Lines()[3].colour, Color::red);
}

// Four segments step the angle by 90 degrees, so each of the three circles becomes four lines,
// twelve in all. With centre (1, 2, 3) and radius 2 the first line runs from (1, 2, 5) to (1, 4,
// 3). The centre lies off the origin so that a forgotten offset would show.
TEST_F(DebugHelperTest, ASphereOfFourSegmentsIsThreeClosedSquares) {
  const Vector3 p(1, 2, 3);
  const float r = 2;
  DebugHelper::DrawSphere(p, r, 4, Attributes(Color::cyan, 1.f));
  ExpectSegments({
      // (0, sin a, cos a)
      {p + Vector3(0, 0, r), p + Vector3(0, r, 0)},
      {p + Vector3(0, r, 0), p + Vector3(0, 0, -r)},
      {p + Vector3(0, 0, -r), p + Vector3(0, -r, 0)},
      {p + Vector3(0, -r, 0), p + Vector3(0, 0, r)},
      // (sin a, 0, cos a)
      {p + Vector3(0, 0, r), p + Vector3(r, 0, 0)},
      {p + Vector3(r, 0, 0), p + Vector3(0, 0, -r)},
      {p + Vector3(0, 0, -r), p + Vector3(-r, 0, 0)},
      {p + Vector3(-r, 0, 0), p + Vector3(0, 0, r)},
      // (sin a, cos a, 0)
      {p + Vector3(0, r, 0), p + Vector3(r, 0, 0)},
      {p + Vector3(r, 0, 0), p + Vector3(0, -r, 0)},
      {p + Vector3(0, -r, 0), p + Vector3(-r, 0, 0)},
      {p + Vector3(-r, 0, 0), p + Vector3(0, r, 0)},
  });
  for (const DebugLine& line : Lines()) EXPECT_EQ(line.colour, Color::cyan);
}

// Zero and negative counts are accepted and draw nothing. A count of 1 makes one full turn per
// circle, which gives three lines whose start and end coincide within rounding.
TEST_F(DebugHelperTest, ASphereWithoutSegmentsDrawsNothing) {
  DebugHelper::DrawSphere({0, 0, 0}, 1, 0);
  DebugHelper::DrawSphere({0, 0, 0}, 1, -3);
  EXPECT_TRUE(Lines().empty());
  DebugHelper::DrawSphere({0, 0, 0}, 1, 1);  // one segment: from the start round to itself
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0].start, Lines()[0].end);
}

// The shaft is drawn from tip to base, and the barbs start at the tip. The barbs go back a quarter
// of the length and out a tenth of it, here 1 and 0.4. The expected order fits a first side of up
// × direction, +x here, followed by its opposite, then the same pair turned a quarter round the
// shaft.
TEST_F(DebugHelperTest, AnArrowAlongForwardTakesItsBarbsOffTheUpDirection) {
  DebugHelper::DrawArrow({0, 0, 0}, {0, 0, 4});
  // Length 4: barbs one unit back from the tip, 0.4 off the shaft.
  ExpectSegments({
      {{0, 0, 4}, {0, 0, 0}},
      {{0, 0, 4}, {0.4f, 0, 3}},
      {{0, 0, 4}, {-0.4f, 0, 3}},
      {{0, 0, 4}, {0, -0.4f, 3}},
      {{0, 0, 4}, {0, 0.4f, 3}},
  });
}

// Up is parallel to this shaft, so a cross product with it would be zero and give no side; forward
// stands in as the reference. Length 2 halves the barbs to 0.5 back and 0.2 out, which shows that
// they scale with the arrow.
TEST_F(DebugHelperTest, AnArrowAlongUpTakesItsBarbsOffTheForwardDirection) {
  DebugHelper::DrawArrow({0, 0, 0}, {0, 2, 0}, Attributes(Color::yellow, 4.f, false));
  ExpectSegments({
      {{0, 2, 0}, {0, 0, 0}},
      {{0, 2, 0}, {-0.2f, 1.5f, 0}},
      {{0, 2, 0}, {0.2f, 1.5f, 0}},
      {{0, 2, 0}, {0, 1.5f, -0.2f}},
      {{0, 2, 0}, {0, 1.5f, 0.2f}},
  });
  for (const DebugLine& line : Lines()) {
    EXPECT_EQ(line.colour, Color::yellow);
    EXPECT_EQ(line.duration, 4.f);
    EXPECT_FALSE(line.depthTest);
  }
}

// Without a length the tip is start plus direction, so (1, 1, 1) along forward ends at (1, 1, 2).
// With length 4 the result must match the arrow drawn straight to the tip (0, 0, 4), line by line.
TEST_F(DebugHelperTest, AnArrowAlongADirectionIsOneUnitLongUnlessToldOtherwise) {
  const Direction forward{{0, 0, 1}};
  DebugHelper::DrawArrow({1, 1, 1}, forward);
  ASSERT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Lines()[0].start, Vector3(1, 1, 2));
  EXPECT_EQ(Lines()[0].end, Vector3(1, 1, 1));
  platform::DebugLines::Of(engine()).Clear();

  DebugHelper::DrawArrow({0, 0, 0}, forward, 4.f);
  const std::vector<DebugLine> viaDirection = Lines();
  platform::DebugLines::Of(engine()).Clear();
  DebugHelper::DrawArrow({0, 0, 0}, {0, 0, 4});
  const std::vector<DebugLine> viaTip = Lines();
  ASSERT_EQ(viaDirection.size(), viaTip.size());
  for (std::size_t i = 0; i < viaTip.size(); ++i) {
    EXPECT_EQ(viaDirection[i].start, viaTip[i].start);
    EXPECT_EQ(viaDirection[i].end, viaTip[i].end);
  }
}

// The size is the reach from the centre, not the full length: 0.5 around x = 1 runs from 0.5 to
// 1.5. Start and end are compared separately, so swapping the ends of a line fails.
TEST_F(DebugHelperTest, ACrosshairRunsLeftToRightUpToDownForwardToBack) {
  DebugHelper::DrawCrosshair({1, 2, 3}, 0.5f);
  ExpectSegments({
      {{0.5f, 2, 3}, {1.5f, 2, 3}},
      {{1, 2.5f, 3}, {1, 1.5f, 3}},
      {{1, 2, 3.5f}, {1, 2, 2.5f}},
  });
}

}  // namespace
}  // namespace tv::framework::testing
