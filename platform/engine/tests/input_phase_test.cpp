// Injected input through the engine's input phase: exact phases per frame,
// touch-down order, tap counts, spread swipes, mouse and keys, and the timed
// input script with its checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/device/input.hpp"
#include "platform/device/input_script.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

// Queues fake touches, mouse buttons, keys and scripts on the engine's InputSim, runs frames and
// checks what game code would read. Calls made between two frames become visible together in the
// next one, so the tests follow a pattern of act, Frame(), expect. The fixture condenses the touch
// list into one string, which checks ids, phases and order in a single comparison. State carries
// over from frame to frame within a test, so the order of the steps matters.
class InputPhaseTest : public EngineFixture {
 protected:
  InputSim& In() { return engine().Input(); }
  // "id:phase" of every touch this frame, in list order.
  std::string Touches() {
    std::string text;
    for (int i = 0; i < In().touchCount(); ++i) {
      const Touch& t = In().GetTouch(i);
      // The phase's number picks its letter from "BMSEC", so began, moved, stationary, ended and
      // cancelled must keep the values 0 to 4 in that order.
      text += (text.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + "BMSEC"[int(t.phase)];
    }
    return text;
  }
};

TEST_F(InputPhaseTest, PhasesFollowTheFingersFrameByFrame) {
  In().TouchDown(0, {540, 900});
  Frame();
  EXPECT_EQ(Touches(), "0:B");
  EXPECT_EQ(In().GetTouch(0).tapCount, 1);
  Frame();
  EXPECT_EQ(Touches(), "0:S");
  In().TouchMove(0, {560, 890});
  In().TouchDown(3, {100, 100});
  Frame();
  EXPECT_EQ(Touches(), "0:M 3:B");
  // The finger went from (540, 900) to (560, 890), so the delta is (20, -10), measured against the
  // previous frame.
  EXPECT_EQ(In().GetTouch(0).deltaPosition, Vector2(20, -10));
  EXPECT_EQ(In().GetTouch(0).position, Vector2(560, 890));
  In().TouchUp(0);
  In().TouchCancel(3);
  Frame();
  EXPECT_EQ(Touches(), "0:E 3:C");
  Frame();
  // An ended or cancelled touch is listed for one frame only, and the simulator counts as idle
  // once it has left the list.
  EXPECT_EQ(Touches(), "");
  EXPECT_TRUE(In().Idle());
}

TEST_F(InputPhaseTest, TouchesStayInTouchDownOrderAndAFingerDownAndUpBetweenFramesStillBegins) {
  In().TouchDown(2, {10, 10});
  Frame();
  In().TouchDown(0, {20, 20});
  In().TouchDown(1, {30, 30});
  In().TouchUp(1);
  Frame();
  // Finger 1 went down and up before this frame. Its end is held back to the next frame, so a
  // reader still sees a begin and then an end.
  EXPECT_EQ(Touches(), "2:S 0:B 1:B");
  Frame();
  EXPECT_EQ(Touches(), "2:S 0:S 1:E");
  In().TouchUp(2);
  Frame();
  In().TouchDown(2, {10, 10});  // back down: now the last
  Frame();
  EXPECT_EQ(Touches(), "0:S 2:B");
}

TEST_F(InputPhaseTest, TapsCountUpWithinTheTimeAndDistanceRule) {
  struct Case {
    int framesBetween;
    Vector2 second;
    int expected;
  } cases[] = {
      {3, {505, 500}, 2},   // 0.05 s and 5 px apart
      {30, {500, 500}, 1},  // half a second later
      {3, {540, 500}, 1},   // 40 px away
  };
  for (const Case& c : cases) {
    // Each case needs a fresh engine, or the taps of the case before could count towards this one.
    Restart();
    In().Tap({500, 500});
    // These two frames let the first tap run its course, so that the second tap is the only touch
    // in the list below.
    Step(2);
    Step(c.framesBetween);
    In().Tap(c.second);
    Frame();
    ASSERT_EQ(In().touchCount(), 1);
    EXPECT_EQ(In().GetTouch(0).tapCount, c.expected) << c.framesBetween << " frames, " << c.second.ToString();
  }
}

TEST_F(InputPhaseTest, ASwipeIsSpreadOverTheFramesOfItsDuration) {
  In().Swipe({900, 900}, {100, 900}, 0.05);  // three frames at 60 per second
  Frame();
  EXPECT_EQ(Touches(), "0:B");
  EXPECT_EQ(In().GetTouch(0).position, Vector2(900, 900));
  std::string phases;
  float lastX = 900;
  for (int i = 0; i < 6 && In().touchCount() > 0; ++i) {
    Frame();
    // The touch may be gone after the frame just run, and GetTouch(0) below needs one in the list.
    if (In().touchCount() == 0) break;
    phases += Touches() + " ";
    EXPECT_LE(In().GetTouch(0).position.x, lastX);
    lastX = In().GetTouch(0).position.x;
  }
  // The begin frame still shows the start point. Three moves for the three frames of 0.05 s and
  // one end frame follow, each leaving a trailing space in the text.
  EXPECT_EQ(phases, "0:M 0:M 0:M 0:E ");
  EXPECT_FLOAT_EQ(lastX, 100);
  // A tap during a held swipe takes the next free finger.
  In().Swipe({10, 10}, {20, 10}, 1);
  In().Tap({500, 500});
  Frame();
  // The swipe has already claimed finger 0, so the tap gets 1. The list order follows neither the
  // finger numbers nor the order of the two calls.
  EXPECT_EQ(Touches(), "1:B 0:B");
}

TEST_F(InputPhaseTest, MoreThanFiveFingersAreReported) {
  for (int id = 0; id < 6; ++id) In().TouchDown(id, {float(100 * id), 100});
  Frame();
  EXPECT_EQ(In().touchCount(), 6);
}

TEST_F(InputPhaseTest, MouseButtonsAndKeysAreDownAndUpForOneFrame) {
  In().MouseButton(0, true, {10, 20});
  In().Key(Key::Back, true);
  Frame();
  EXPECT_TRUE(In().GetMouseButtonDown(0));
  EXPECT_TRUE(In().GetMouseButton(0));
  EXPECT_EQ(In().mousePosition(), Vector2(10, 20));
  EXPECT_TRUE(In().GetKeyDown(Key::Back));
  Frame();
  EXPECT_FALSE(In().GetMouseButtonDown(0));
  EXPECT_TRUE(In().GetMouseButton(0));
  In().MouseButton(0, false, {10, 20});
  In().Key(Key::Back, false);
  Frame();
  EXPECT_TRUE(In().GetMouseButtonUp(0));
  // In the release frame the up flag is set while the held flag is already clear; the key below
  // behaves the same way.
  EXPECT_FALSE(In().GetMouseButton(0));
  EXPECT_TRUE(In().GetKeyUp(Key::Back));
  EXPECT_FALSE(In().GetKey(Key::Back));
}

TEST_F(InputPhaseTest, ThePointerPositionIsKnownInEveryFrame) {
  struct Case {
    const char* step;
    std::function<void(InputSim&)> act;
    Vector2 pointer;
  };
  // The rows run on one engine without a restart, so each expected position depends on the rows
  // above it. The mouse move to (1, 1) made while fingers are down is not even remembered: once
  // the last finger has gone, the pointer stays at (900, 900).
  const std::vector<Case> cases = {
      {"nothing yet", [](InputSim&) {}, {0, 0}},
      {"a finger goes down", [](InputSim& in) { in.TouchDown(0, {100, 200}); }, {100, 200}},
      {"it moves", [](InputSim& in) { in.TouchMove(0, {120, 210}); }, {120, 210}},
      {"a second finger: the first still leads", [](InputSim& in) { in.TouchDown(1, {900, 900}); }, {120, 210}},
      {"the mouse moves meanwhile: fingers win", [](InputSim& in) { in.MouseMove({1, 1}); }, {120, 210}},
      {"the first lifts: its last place in its end frame", [](InputSim& in) { in.TouchUp(0); }, {120, 210}},
      {"then the second leads", [](InputSim&) {}, {900, 900}},
      {"it lifts", [](InputSim& in) { in.TouchUp(1); }, {900, 900}},
      {"no finger: where one was last", [](InputSim&) {}, {900, 900}},
      {"the mouse hovers", [](InputSim& in) { in.MouseMove({5, 6}); }, {5, 6}},
      {"and clicks elsewhere", [](InputSim& in) { in.MouseButton(0, true, {7, 8}); }, {7, 8}},
      {"a quiet frame keeps it", [](InputSim&) {}, {7, 8}},
  };
  for (const Case& c : cases) {
    c.act(In());
    Frame();
    EXPECT_EQ(In().pointerPosition(), c.pointer) << c.step;
  }
}

TEST_F(InputPhaseTest, AScriptPlaysItsActionsAtTheirTimes) {
  // The entries are deliberately out of time order; they play by "at", not by position in the
  // list. The 1080 and 1920 passed along are the screen size that positions are checked against.
  In().Play(InputScript::Parse(R"({"actions": [
      {"at": 0.11, "action": "tap", "position": [540, 900]},
      {"at": 0.0, "action": "down", "finger": 4, "position": [10, 10]},
      {"at": 0.31, "action": "up", "finger": 4},
      {"at": 0.31, "action": "back"}]})",
                               1080, 1920));
  EXPECT_DOUBLE_EQ(In().Script().EndTime(), 0.31);
  Frame();
  EXPECT_EQ(Touches(), "4:B");
  // Seven frames make 0.117 s, the first frame time past 0.11; after six it was only 0.1. The
  // scripted tap has no finger of its own and gets 0, as 4 is taken.
  Step(6);  // 7/60 s
  EXPECT_EQ(Touches(), "4:S 0:B");
  // Nineteen frames make 0.317 s and eighteen only 0.3, so both entries at 0.31 fire in exactly
  // this frame. The tap's finger has left the list by then.
  Step(12);  // 19/60 s
  EXPECT_EQ(Touches(), "4:E");
  EXPECT_TRUE(In().GetKeyDown(Key::Back));
  EXPECT_TRUE(In().Script().Finished());
}

TEST_F(InputPhaseTest, ABadScriptEntryIsNamed) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"([{"at": 0, "action": "jump"}])", "input script entry 1: unknown action \"jump\""},
      {R"([{"at": 0, "action": "back"}, {"at": -1, "action": "back"}])", "input script entry 2: bad time -1"},
      {R"([{"at": "soon", "action": "back"}])", "input script entry 1: \"at\" must be a time in seconds"},
      {R"([{"action": "back"}])", "input script entry 1: \"at\" must be a time in seconds"},
      {R"([{"at": 1, "action": "tap", "position": [1080, 10]}])",
       "input script entry 1: \"position\" ([1080,10]) is off the 1080x1920 screen"},
      {R"([{"at": 1, "action": "swipe", "from": [10, 10], "to": [10, -5]}])",
       "input script entry 1: \"to\" ([10,-5]) is off the 1080x1920 screen"},
      {R"([{"at": 1, "action": "tap"}])", "input script entry 1: no \"position\" position"},
      {R"([{"at": 1, "action": "down", "finger": 12, "position": [1, 1]}])", "input script entry 1: bad finger 12"},
      {R"({"taps": []})", "input script has no \"actions\" list"},
      {"[{", "input script is not JSON"},
  };
  for (const Case& c : cases) {
    try {
      InputScript::Parse(c.json, 1080, 1920);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const InputScriptError& e) {
      // Only a part of the text has to match, so the error may add details around it. An exception
      // of another type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tv::platform::testing
