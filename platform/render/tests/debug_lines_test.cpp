/*
 * Checks how debug lines are recorded with an engine and dropped without one. Debug::DrawLine adds
 * a line to the current engine's DebugLines, and the tests read the record back through Lines(). A
 * line carries its ends, colour, duration, depth test and the game time it was drawn at, and it
 * stays until game time passes drawnAt plus duration. Steps are 0.25 s, which binary floating
 * point holds exactly, so the checks at the very moment of expiry do not hang on rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/debug_lines.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform {
namespace {

class DebugLinesTest : public testing::EngineFixture {
 protected:
  const std::vector<DebugLine>& Lines() { return DebugLines::Of(engine()).Lines(); }
};

TEST_F(DebugLinesTest, EachOverloadRecordsItsAttributesAndTheEngineDefaults) {
  // A line drawn while there is no engine is dropped, so the engine is asked for before the first
  // draw.
  engine();
  Debug::DrawLine({0, 0, 0}, {1, 0, 0});
  Debug::DrawLine({0, 1, 0}, {1, 1, 0}, Color::red);
  Debug::DrawLine({0, 2, 0}, {1, 2, 0}, Color::green, 2.5f);
  Debug::DrawLine({0, 3, 0}, {1, 3, 0}, Color::blue, 3.5f, false);

  const auto& lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].start, Vector3(0, 0, 0));
  EXPECT_EQ(lines[0].end, Vector3(1, 0, 0));
  // Arguments left out mean white, a duration of 0 and depth testing on.
  EXPECT_EQ(lines[0].colour, Color::white);
  EXPECT_EQ(lines[0].duration, 0.f);
  EXPECT_TRUE(lines[0].depthTest);
  EXPECT_EQ(lines[1].colour, Color::red);
  EXPECT_EQ(lines[1].duration, 0.f);
  EXPECT_TRUE(lines[1].depthTest);
  EXPECT_EQ(lines[2].colour, Color::green);
  EXPECT_EQ(lines[2].duration, 2.5f);
  EXPECT_TRUE(lines[2].depthTest);
  EXPECT_EQ(lines[3].start, Vector3(0, 3, 0));
  EXPECT_EQ(lines[3].colour, Color::blue);
  EXPECT_EQ(lines[3].duration, 3.5f);
  EXPECT_FALSE(lines[3].depthTest);
}

TEST_F(DebugLinesTest, LinesExpireByTheirDurationOnTheGameClock) {
  Step(1, 0.25);
  Debug::DrawLine({0, 0, 0}, {1, 0, 0});                 // this instant only
  Debug::DrawLine({0, 0, 0}, {0, 1, 0}, Color::red, 0.5f);  // until 0.75 s
  Debug::DrawLine({0, 0, 0}, {0, 0, 1}, Color::red, 1.f);   // until 1.25 s
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0].drawnAt, 0.25);

  Step(1, 0.25);  // 0.5 s
  // The line without a duration ended at 0.25 s, so the half-second line has moved up to index 0.
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].end, Vector3(0, 1, 0));
  Step(1, 0.25);  // 0.75 s: the last moment of the half-second line
  EXPECT_EQ(Lines().size(), 2u);
  Step(1, 0.25);  // 1.0 s
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].end, Vector3(0, 0, 1));
  Step(2, 0.25);  // 1.5 s
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DebugLinesTest, AStoppedGameClockKeepsTheLinesAndTheRecordCanBeCleared) {
  Step(1, 0.25);
  Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red, 0.1f);
  // At scale 0 the ten steps would add up to 2.5 s, far past the line's 0.1 s, yet game time stays
  // at 0.25 s. Only Clear then removes the line.
  Time::SetTimeScale(0.f);
  Step(10, 0.25);  // real time passes, game time does not
  EXPECT_EQ(Lines().size(), 1u);
  DebugLines::Of(engine()).Clear();
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DebugLinesTest, NegativeAndNaNDurationsAreNeverShown) {
  engine();
  Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red, -1.f);
  // NaN compares false with everything, so a plain test for durations below zero would let this
  // one through.
  Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(Lines().empty());
}

TEST(DebugLinesWithoutEngine, DrawingWithoutAnEngineDoesNothing) {
  // A plain TEST has no fixture to start an engine. The assertion makes sure that none is left
  // over, or the draw below would prove nothing.
  ASSERT_EQ(Engine::TryCurrent(), nullptr);
  Debug::DrawLine({0, 0, 0}, {1, 0, 0});  // no crash, nowhere to record
}

}  // namespace
}  // namespace tv::platform
