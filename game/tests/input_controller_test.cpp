// Taps and swipes of the content scenes' touch input, driven through injected
// touches on the stepped clock.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "game/input/input_controller.hpp"
#include "platform/device/input.hpp"
#include "platform/device/vibrator.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Direction = InputController::SwipeDirection;
using platform::Vector2;

// Injected touches go through In(), the engine is stepped, and the controller's events land in
// swipes and taps in the order they were raised. Tests compare those lists, the recorded
// vibrations and the controller's own fields, so a check made before Step() would still see the
// previous state. InputSwipeTest runs the same fixture over a table of single moves. A test that
// restarts the engine has to call Start() again, because both the component and its listeners
// belong to the engine that went away.
class InputControllerTest : public platform::testing::EngineFixture {
 protected:
  InputControllerTest() { Start(); }

  // A fresh booted engine (after Restart) with the component and its listeners.
  void Start() {
    Boot();
    input = platform::SceneObject::Create("Input")->AddComponent<InputController>();
    input->swipe += [this](Direction direction) { swipes.push_back(direction); };
    input->tap += [this](Vector2 point) { taps.push_back(point); };
    // Cleared on each Start(), so a test that restarts does not carry over events from the first
    // engine.
    swipes.clear();
    taps.clear();
  }

  platform::InputSim& In() { return engine().Input(); }

  // Light pulses (15 ms) felt so far.
  std::size_t LightPulses() {
    std::size_t count = 0;
    // Pulses of another length or kind are left out, so the count stands for light pulses alone.
    for (const platform::Vibration& v : Device().Vibrator().Vibrations())
      if (v.kind == platform::Vibration::Kind::OneShot && v.milliseconds == 15) ++count;
    return count;
  }

  // Owned by its scene object; Start() overwrites it, and a pointer taken before a Restart must
  // not be used after it.
  InputController* input = nullptr;
  std::vector<Direction> swipes;
  std::vector<Vector2> taps;
};

// ---- taps ---------------------------------------------------------------------------------

TEST_F(InputControllerTest, EveryFingerThatComesDownTapsButOnlyTheFirstPulses) {
  In().TouchDown(0, {100, 500});
  In().TouchDown(1, {700, 1500});
  Step();
  EXPECT_THAT(taps, ElementsAre(Vector2{100, 500}, Vector2{700, 1500}));
  EXPECT_EQ(LightPulses(), 1u);

  // Held fingers tap no more; a finger joining a held one is index 1: no pulse.
  Step(3);
  In().TouchUp(1);
  Step(2);
  In().TouchDown(2, {400, 400});
  Step();
  // Three fingers came down in all, so three taps, while the one pulse is still that of the first
  // frame.
  EXPECT_EQ(taps.size(), 3u);
  EXPECT_EQ(LightPulses(), 1u);
}

TEST_F(InputControllerTest, TapsAnywhereOnTheScreenIncludingTheEdges) {
  // The input itself has no tap area: the road's HUD judges that.
  for (const Vector2 point : {Vector2{0, 0}, Vector2{540, 280}, Vector2{1080, 1920}}) {
    In().Tap(point);
    // The finger is up again before the next tap, so each point arrives as a first finger and
    // pulses: three taps, three pulses.
    Step(3);
  }
  EXPECT_THAT(taps, ElementsAre(Vector2{0, 0}, Vector2{540, 280}, Vector2{1080, 1920}));
  EXPECT_EQ(LightPulses(), 3u);
  EXPECT_THAT(swipes, IsEmpty());
}

// ---- swipes -------------------------------------------------------------------------------

struct SwipeCase {
  const char* name;
  Vector2 from;
  Vector2 to;
  // Empty when the move must not swipe.
  std::optional<Direction> expected;
};

class InputSwipeTest : public InputControllerTest, public ::testing::WithParamInterface<SwipeCase> {};

// One move from the first point to the second: 200 pixels is the threshold on a 1080-wide screen.
TEST_P(InputSwipeTest, OneMoveSwipesOnlyPastTheThresholdAndTheVerticalTravel) {
  const SwipeCase& c = GetParam();
  In().TouchDown(0, c.from);
  // The press gets a frame of its own, so its point is the gesture's start before the finger
  // moves.
  Step();
  In().TouchMove(0, c.to);
  Step();
  if (c.expected)
    EXPECT_THAT(swipes, ElementsAre(*c.expected));
  else
    EXPECT_THAT(swipes, IsEmpty());
  // A swipe always began with a tap at its first point.
  EXPECT_THAT(taps, ElementsAre(c.from));
}

// Travel across must exceed 200 and also exceed the travel up or down. 100 to 301 is 201 and
// swipes, 100 to 300 is exactly 200 and does not. 350 across with 300 vertical swipes, 300 with
// 400 does not, and equal legs of 300 do not either.
INSTANTIATE_TEST_SUITE_P(
    Moves, InputSwipeTest,
    ::testing::Values(SwipeCase{"LeftPastThreshold", {900, 900}, {600, 900}, Direction::Left},
                      SwipeCase{"RightPastThreshold", {100, 900}, {400, 900}, Direction::Right},
                      SwipeCase{"RightJustPast", {100, 900}, {301, 900}, Direction::Right},
                      SwipeCase{"ExactlyTheThreshold", {100, 900}, {300, 900}, std::nullopt},
                      SwipeCase{"Vertical", {500, 500}, {500, 1400}, std::nullopt},
                      SwipeCase{"DiagonalMostlyAcross", {100, 900}, {450, 1200}, Direction::Right},
                      SwipeCase{"DiagonalMostlyUp", {600, 900}, {300, 1300}, std::nullopt},
                      SwipeCase{"EqualLegs", {700, 900}, {400, 600}, std::nullopt}),
    [](const ::testing::TestParamInfo<SwipeCase>& param) { return std::string(param.param.name); });

TEST_F(InputControllerTest, AGestureSwipesOnceAndTheNextGestureAgain) {
  In().TouchDown(0, {900, 900});
  Step();
  // From 900, x = 800 and 700 give 100 and 200 pixels, not past the threshold; 600 gives 300 and
  // swipes. The moves on to 0 cover another 600 pixels but must add no second swipe.
  for (float x = 800; x >= 0; x -= 100) {
    In().TouchMove(0, {x, 900});
    Step();
  }
  EXPECT_THAT(swipes, ElementsAre(Direction::Left));
  EXPECT_FALSE(input->canUpdateSwipe);
  // The swipe's point became the gesture's new start.
  EXPECT_EQ(input->fingerUp, (Vector2{600, 900}));
  // Lifting the finger ends the gesture, which allows the next one to swipe.
  In().TouchUp(0);
  Step(2);

  In().Swipe({100, 900}, {900, 900}, 0.25);
  Step(30);
  EXPECT_THAT(swipes, ElementsAre(Direction::Left, Direction::Right));
}

TEST_F(InputControllerTest, SlowTravelAddsUpOverFramesFromTheGesturesStart) {
  In().TouchDown(0, {100, 900});
  Step();
  // Four moves of 50 pixels end at 300, a total of exactly 200, so nothing is raised yet.
  for (float x = 150; x <= 300; x += 50) {
    In().TouchMove(0, {x, 900});
    Step();
  }
  EXPECT_THAT(swipes, IsEmpty());
  // This move is just 20 pixels, but the total from the start at 100 is now 220.
  In().TouchMove(0, {320, 900});
  Step();
  EXPECT_THAT(swipes, ElementsAre(Direction::Right));
}

TEST_F(InputControllerTest, OnlyTheFirstFingerSwipes) {
  In().TouchDown(0, {540, 300});
  Step();
  In().TouchDown(1, {900, 1200});
  Step();
  // The second finger travels 800 pixels, far past the threshold, while the first stands still.
  In().TouchMove(1, {100, 1200});
  Step();
  EXPECT_THAT(swipes, IsEmpty());
}

TEST_F(InputControllerTest, AnyFingersLiftEndsTheFirstFingersGesture) {
  In().TouchDown(0, {100, 900});
  In().TouchDown(1, {900, 300});
  Step();
  In().TouchUp(1);
  Step();
  EXPECT_FALSE(input->canUpdateSwipe);
  // 700 pixels would swipe if finger 1's lift had not ended the gesture.
  In().TouchMove(0, {800, 900});
  Step();
  EXPECT_THAT(swipes, IsEmpty());
}

TEST_F(InputControllerTest, TheThresholdScalesWithTheScreenWidth) {
  platform::DeviceConfig device = Config().device;
  device.screen_width = 540;
  device.screen_height = 960;
  Restart(device);
  // The restart discarded the old component, so a new one is created and listened to.
  Start();
  EXPECT_FLOAT_EQ(input->SwipeThreshold(), 100);
  In().TouchDown(0, {100, 500});
  Step();
  // 150 pixels pass the threshold of 100 here, yet would fall short of the 200 needed at a width
  // of 1080.
  In().TouchMove(0, {250, 500});
  Step();
  EXPECT_THAT(swipes, ElementsAre(Direction::Right));

  // The threshold is minimumSwipeDelta x width / 1080: 400 x 540 / 1080 = 200.
  input->minimumSwipeDelta = 400;
  EXPECT_FLOAT_EQ(input->SwipeThreshold(), 200);
}

}  // namespace
}  // namespace tv::game::testing
