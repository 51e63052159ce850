// The random-reward button: its route's geometry (the scale, the start beyond
// the corner farthest from the pointer, five points inside the margin), the
// wander with its pauses, the fly-out, and the button on the screen with the
// selector that shows and hides it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/random.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/tests/template_fixture.hpp"
#include "template/ui/badge_populator.hpp"
#include "template/ui/bounce_populator.hpp"
#include "template/ui/random_reward_advert.hpp"
#include "template/ui/random_reward_route.hpp"
#include "ui/input/rect_transform_extensions.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::tmpl::testing {
namespace {

using platform::Vector2;
using Corners = RandomRewardRoute::Corners;

// The step length for the route tests, which call Step() directly; the tests with widgets run
// whole engine frames instead.
constexpr float kFrameTime = 1.f / 60;

// A 1000 x 600 area with its bottom left corner at the origin.
const Corners kArea = {Vector2(0, 0), Vector2(0, 600), Vector2(1000, 600), Vector2(1000, 0)};
const Vector2 kAreaCentre(500, 300);

// Where the route starts when the given corner is the farthest one.
Vector2 BeyondCorner(const Corners& corners, std::size_t corner, Vector2 centre, float distance) {
  // Goes on from the corner along the line out of the centre. For corner 2 of kArea the direction
  // from (500, 300) to (1000, 600) is about (0.857, 0.514), so 60 units lead to about (1051.4,
  // 630.9). The corners run bottom left, top left, top right, bottom right.
  return corners[corner] + (corners[corner] - centre).normalized() * distance;
}

// Compares each axis by itself, so a point may be off by a little more than the tolerance in a
// straight line.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// ---- the route, without widgets ------------------------------------------------------

struct StartCase {
  // Shared by the route tests and the tests on the screen; the name goes into the failure
  // messages.
  const char* name;
  Vector2 pointer;
  std::size_t farthestCorner;
};

TEST(RandomRewardRouteTest, TheStartLiesSixtyUnitsBeyondTheCornerFarthestFromThePointer) {
  // Ties go to the corner with the lower index. From (5000, 300) corners 0 and 1 are equally far,
  // so 0 is expected; from (0, 300) corners 2 and 3 tie and 2 is expected.
  const std::vector<StartCase> cases = {
      {"pointer at the bottom left", {10, 10}, 2},
      {"pointer at the top left", {10, 590}, 3},
      {"pointer at the top right", {990, 590}, 0},
      {"pointer at the bottom right", {990, 10}, 1},
      {"pointer far outside to the right", {5000, 300}, 0},
      {"pointer at the centre: all tie, the first wins", {500, 300}, 0},
      {"pointer on the left edge's middle: the two right corners tie", {0, 300}, 2},
  };
  EXPECT_FLOAT_EQ(RandomRewardRoute::ScaleOf(kArea), 600);
  for (const StartCase& c : cases) {
    // With a scale of 600 the fraction 0.1 gives the 60 units that the expected point uses.
    const Vector2 start = RandomRewardRoute::StartPoint(kArea, c.pointer, 600, 0.1f);
    ExpectNear(start, BeyondCorner(kArea, c.farthestCorner, kAreaCentre, 60), 1e-3f, c.name);
    EXPECT_NEAR(Vector2::Distance(start, kArea[c.farthestCorner]), 60, 1e-3f) << c.name;

    RandomRewardRoute route;
    platform::Random random(7);
    // Trigger() is handed a random source, yet its start must equal the computed one: chance plays
    // a part in the points of the route, not in where it begins.
    ExpectNear(route.Trigger(kArea, c.pointer, random), start, 1e-3f, c.name);
    EXPECT_FLOAT_EQ(route.scale(), 600) << c.name;
  }
}

TEST(RandomRewardRouteTest, FivePointsLieSixtyUnitsInsideTheEdgesEachFarFromTheOneBefore) {
  // The points are random, so the rules are checked over forty fixed seeds; a failure names its
  // seed and can be repeated.
  for (std::int32_t seed = 1; seed <= 40; ++seed) {
    RandomRewardRoute route;
    platform::Random random(seed);
    const Vector2 start = route.Trigger(kArea, {10, 10}, random);
    ASSERT_EQ(route.pointCount(), 5u);
    Vector2 previous = start;
    for (const Vector2& point : route.pointList()) {
      // The margin is a tenth of the scale, 60, which leaves x between 60 and 940 and y between 60
      // and 540.
      EXPECT_GE(point.x, 60) << "seed " << seed;
      EXPECT_LE(point.x, 940) << "seed " << seed;
      EXPECT_GE(point.y, 60) << "seed " << seed;
      EXPECT_LE(point.y, 540) << "seed " << seed;
      // More than half the scale of 600 from the point before. The first point is measured against
      // the start outside the area.
      EXPECT_GT(Vector2::Distance(point, previous), 300) << "seed " << seed;
      previous = point;
    }
    EXPECT_EQ(route.targetPoint(), 0u);
    EXPECT_EQ(route.waitTimer(), 0);
    // The flight begins towards the middle of the area, although its first target is one of the
    // points.
    ExpectNear(route.heading(), (kAreaCentre - start).normalized(), 1e-5f, "heads for the centre");
  }
}

TEST(RandomRewardRouteTest, TheFirstStepFromRestSpeedsUpToTheMinimum) {
  // The speed starts at 0, and the stop-or-go test divides by it.
  RandomRewardRoute route;
  platform::Random random(3);
  const Vector2 start = route.Trigger(kArea, {10, 10}, random);
  ASSERT_EQ(route.speed(), 0);
  const Vector2 next = route.Step(start, kFrameTime, random);
  // From rest the speed goes straight to its lower limit. Speeds are in scales per second, so one
  // frame covers 600 * 0.05 / 60 = 0.5 units.
  EXPECT_FLOAT_EQ(route.speed(), 0.05f);
  EXPECT_NEAR(Vector2::Distance(start, next), 600 * 0.05f * kFrameTime, 1e-3f);
  // A division by the zero speed would show up as an infinite or undefined heading and then spoil
  // the later positions.
  EXPECT_TRUE(std::isfinite(route.heading().x) && std::isfinite(route.heading().y));
}

TEST(RandomRewardRouteTest, TheButtonPausesAtEachPointThenHeadsForTheNextRoundAndRound) {
  RandomRewardRoute route;
  platform::Random random(11);
  Vector2 position = route.Trigger(kArea, {10, 10}, random);
  const auto points = route.pointList();
  std::size_t arrivals = 0;
  std::size_t expectedTarget = 0;
  // Six arrivals: every point once, then the first again.
  for (int frame = 0; frame < 60 * 600 && arrivals < 6; ++frame) {
    const std::size_t target = route.targetPoint();
    const Vector2 before = position;
    position = route.Step(position, kFrameTime, random);
    ASSERT_GE(route.speed(), 0.05f);
    ASSERT_LE(route.speed(), 1.0f);
    // Arrival is recognised by the target index moving on, which happens in the very step that
    // finds the button close enough. The button stays put in that step, so `before` is the place
    // where it arrived.
    if (route.targetPoint() == target) continue;
    // Arrived at `target`: within a hundredth of the scale, and resting there.
    ASSERT_EQ(target, expectedTarget);
    EXPECT_LT(Vector2::Distance(before, points[target]), 6) << "arrival " << arrivals;
    EXPECT_EQ(position.x, before.x);
    EXPECT_EQ(position.y, before.y);
    const float pause = route.waitTimer() + kFrameTime;  // the arrival frame counts down already
    EXPECT_GE(pause, 2.5f);
    EXPECT_LE(pause, 5.0f);
    int resting = 0;
    // Steps through the rest and insists on exact equality, since even a slight drift would be
    // visible on a resting button.
    while (route.waitTimer() > 0) {
      const Vector2 rest = position;
      position = route.Step(position, kFrameTime, random);
      ASSERT_EQ(position.x, rest.x);
      ASSERT_EQ(position.y, rest.y);
      ++resting;
    }
    // The arrival frame used up the first part of the pause, hence resting + 1. A pause of 2.5 s
    // is about 150 frames: that one and some 149 here. Rounding to whole frames can cost about one
    // frame, which the tolerance allows.
    EXPECT_NEAR((resting + 1) * kFrameTime, pause, kFrameTime * 1.01f) << "arrival " << arrivals;
    // After point 4 the route returns to point 0, and the index stays as it is while the button
    // rests.
    expectedTarget = (target + 1) % 5;
    EXPECT_EQ(route.targetPoint(), expectedTarget);
    ++arrivals;
  }
  EXPECT_EQ(arrivals, 6u);
}

TEST(RandomRewardRouteTest, HidingFliesToTheStartSeenFromThePointerNowAndWaitsThere) {
  RandomRewardRoute route;
  platform::Random random(5);
  Vector2 position = route.Trigger(kArea, {10, 10}, random);
  // Two seconds of wandering first, so that hiding starts from a route under way and not from the
  // start point.
  for (int frame = 0; frame < 120; ++frame) position = route.Step(position, kFrameTime, random);
  // The pointer moved to the top right: out by the bottom left.
  route.Hide(kArea, {990, 590});
  // Hiding throws away the five points and leaves the exit as the single target.
  EXPECT_EQ(route.pointCount(), 1u);
  EXPECT_EQ(route.targetPoint(), 0u);
  EXPECT_FALSE(route.Waiting());
  const Vector2 exit = BeyondCorner(kArea, 0, kAreaCentre, 60);
  ExpectNear(route.target(), exit, 1e-3f, "the exit");
  int frames = 0;
  // Waiting() turns true on reaching the exit and so ends the loop; the limit of a minute covers
  // the case that it does not.
  while (!route.Waiting() && frames < 60 * 60) {
    position = route.Step(position, kFrameTime, random);
    ++frames;
  }
  ASSERT_TRUE(route.Waiting());
  EXPECT_LT(Vector2::Distance(position, exit), 6);
}

// ---- the button on the screen ----------------------------------------------------------

class RandomRewardAdvertTest : public TemplateFixture {
 protected:
  RandomRewardAdvertTest() {
    Start();
    // 1000 x 600, centred on the 1080 x 1920 screen.
    area = &WidgetRect("Area", {1000, 600});
    buttonRect = &WidgetRect("Button", {80, 80}, area);
    // Switched off before the component is added, so that the button does not appear before it has
    // its node. The tests decide when it is shown, and by then the pointer is where they want it.
    buttonRect->sceneObject().SetActive(false);
    button = buttonRect->sceneObject().AddComponent<UiIdleRandomRewardAdvertPopulator>();
    node = WidgetNode<UiDataStorageNodeIdleRandomRewardAdvert>("randomRewardAdvert");
    button->randomRewardAdvertData = node;
    // Taken once, in screen units: about (40, 660) at the bottom left and (1040, 1260) at the top
    // right. Changing the area's size later does not update them.
    corners = ui::RectTransformExtensions::GetScreenCorners(*area, &WidgetCanvas());
  }

  // The frame after the move lets the new position be read. It also moves a button that is under
  // way by one frame.
  void PointAt(Vector2 position) {
    engine().Input().MouseMove(position);
    Step();
  }
  Vector2 ButtonCentre() {
    return ui::RectTransformExtensions::GetScreenPosition(*buttonRect, &WidgetCanvas(), {0.5f, 0.5f});
  }
  // Halfway between two opposite corners, which for a rectangle is its centre.
  Vector2 ScreenCentre() const { return (corners[0] + corners[2]) / 2.f; }
  bool ButtonActive() const { return buttonRect->sceneObject().IsActiveSelf(); }

  // A selector populator over a toggle selector in `state`.
  UiSelectorPopulatorRandomAdvert& Selector(bool on) {
    // The running number gives each selector node in a test its own name. The member `selector`
    // refers to the latest one, which is what the tests switch.
    selector = WidgetNode<ui::UiDataStorageNodeSelectorToggle>("bounceAdvertSelector" + std::to_string(selectors_++));
    selector->CurrentBooleanState(on);
    // The component is added first and its fields are filled in before the next frame; the tests
    // call Step() afterwards to let it set up and act for the first time.
    auto* populator = WidgetRect("Selector", {10, 10}).sceneObject().AddComponent<UiSelectorPopulatorRandomAdvert>();
    populator->selectorData = selector;
    populator->onState = "On";
    populator->randomAdvert = platform::Ref<UiIdleRandomRewardAdvertPopulator>(button);
    return *populator;
  }
  // Frames until the button's object is inactive, at most `seconds`.
  bool RunUntilHidden(double seconds) {
    // Checks before each frame, so a button that is already hidden costs no step and gives true at
    // once.
    for (int frame = 0; frame < int(seconds * 60) && ButtonActive(); ++frame) Step();
    return !ButtonActive();
  }

  platform::RectTransform* area = nullptr;
  platform::RectTransform* buttonRect = nullptr;
  UiIdleRandomRewardAdvertPopulator* button = nullptr;
  platform::AssetRef<UiDataStorageNodeIdleRandomRewardAdvert> node;
  platform::AssetRef<ui::UiDataStorageNodeSelectorToggle> selector;
  Corners corners{};

 private:
  int selectors_ = 0;
};

TEST_F(RandomRewardAdvertTest, EachAppearanceStartsBeyondTheCornerFarthestFromThePointer) {
  // Screen units equal the area's own units here; the 60 and 600 used in these tests hold only
  // then.
  ASSERT_NEAR(corners[2].x - corners[0].x, 1000, 1e-3f);
  ASSERT_NEAR(corners[2].y - corners[0].y, 600, 1e-3f);
  const std::vector<StartCase> cases = {
      {"pointer at the bottom left", corners[0] + Vector2(5, 5), 2},
      {"pointer at the top left", corners[1] + Vector2(5, -5), 3},
      {"pointer at the top right", corners[2] - Vector2(5, 5), 0},
      {"pointer at the bottom right", corners[3] + Vector2(-5, 5), 1},
  };
  for (const StartCase& c : cases) {
    PointAt(c.pointer);
    buttonRect->sceneObject().SetActive(true);
    // Placed at the start; once set up, the refresh of the enable moves it a frame's way on.
    const Vector2 start = BeyondCorner(corners, c.farthestCorner, ScreenCentre(), 60);
    ExpectNear(button->route.startPoint(), start, 0.01f, c.name);
    // The button may have moved one frame already. With the scale of 600 that is speed * 10 units,
    // so at most 10 at full speed.
    EXPECT_LE(Vector2::Distance(ButtonCentre(), start), button->route.speed() * 600 / 60 + 0.01f) << c.name;
    EXPECT_FLOAT_EQ(button->route.scale(), 600) << c.name;
    Step();
    ASSERT_TRUE(button->WasSetup());
    // Hidden again so that the next round's activation is a new appearance with its own start.
    buttonRect->sceneObject().SetActive(false);
  }
}

TEST_F(RandomRewardAdvertTest, ThePointerIsReadEveryFrameFromTouchesAndTheMouse) {
  engine().Input().TouchDown(0, corners[2] - Vector2(5, 5));
  // The frame runs while the finger is down, so the position is read at that moment; the two
  // frames after the lift have no touch to read.
  Step();
  engine().Input().TouchUp(0);
  Step(2);
  // Lifted: the last place a finger was still counts.
  buttonRect->sceneObject().SetActive(true);
  ExpectNear(ButtonCentre(), BeyondCorner(corners, 0, ScreenCentre(), 60), 0.01f, "after a touch at the top right");
  buttonRect->sceneObject().SetActive(false);
  PointAt(corners[0] + Vector2(5, 5));
  buttonRect->sceneObject().SetActive(true);
  // In this test no frame runs while the button is active, so it stands exactly at its start and a
  // tolerance of 0.01 is enough.
  ExpectNear(ButtonCentre(), BeyondCorner(corners, 2, ScreenCentre(), 60), 0.01f, "after the mouse at the bottom left");
}

TEST_F(RandomRewardAdvertTest, TheButtonWandersInsideTheAreaAndRestsAtItsPoints) {
  PointAt(corners[0] + Vector2(5, 5));
  buttonRect->sceneObject().SetActive(true);
  // Twenty seconds of UI time in frames of a sixtieth.
  int restingFrames = 0;
  Vector2 last = ButtonCentre();
  for (int frame = 0; frame < 1200; ++frame) {
    Step();
    const Vector2 now = ButtonCentre();
    // Exact equality marks a resting frame, because a moving button covers at least half a unit
    // per frame.
    if (now.x == last.x && now.y == last.y) ++restingFrames;
    last = now;
  }
  EXPECT_GT(button->route.targetPoint(), 0u) << "reached its first point";
  // The shortest pause of 2.5 s is 150 frames at sixty a second; one is allowed for rounding.
  EXPECT_GE(restingFrames, 149) << "rested 2.5 s at least";
  for (const Vector2& point : button->route.pointList()) {
    EXPECT_GE(point.x, corners[0].x + 60);
    EXPECT_LE(point.x, corners[2].x - 60);
    EXPECT_GE(point.y, corners[0].y + 60);
    EXPECT_LE(point.y, corners[2].y - 60);
  }
}

TEST_F(RandomRewardAdvertTest, TheFirstSelectorRefreshActsWhateverTheState) {
  struct Case {
    const char* name;
    bool buttonActive;
    bool selectorOn;
    bool shownAfter;
  };
  // Each round creates a new selector populator, which has no previous state to compare with. Its
  // first refresh must therefore act on the current state, also when that is Off.
  const std::vector<Case> cases = {
      {"a shown button under Off flies out and goes", true, false, false},
      {"a hidden button under On comes in", false, true, true},
      {"a hidden button under Off stays hidden", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointAt(corners[2] - Vector2(5, 5));
    buttonRect->sceneObject().SetActive(c.buttonActive);
    Step(30);  // a shown button is under way
    UiSelectorPopulatorRandomAdvert& populator = Selector(c.selectorOn);
    Step();
    ASSERT_TRUE(populator.WasSetup());
    ASSERT_TRUE(populator.previousState.has_value());
    EXPECT_EQ(*populator.previousState, c.selectorOn ? "On" : "Off");
    if (c.shownAfter) {
      EXPECT_TRUE(ButtonActive());
      EXPECT_FALSE(button->Hiding());
    } else {
      const Vector2 exit = BeyondCorner(corners, 0, ScreenCentre(), 60);
      // In the third case the button is hidden from the start, so this passes at once, and the
      // place it left by is checked just for a button that was visible.
      EXPECT_TRUE(RunUntilHidden(30));
      if (c.buttonActive) {
        EXPECT_LT(Vector2::Distance(ButtonCentre(), exit), 6) << "left by the far corner";
      }
    }
    // Removes this round's populator before the next one is made, so that two selectors do not
    // steer the same button.
    platform::Destroy(&populator.sceneObject());
    Step();
  }
}

TEST_F(RandomRewardAdvertTest, OnlyAChangeOfStateShowsOrHides) {
  PointAt(corners[0] + Vector2(5, 5));
  Selector(true);
  Step();
  ASSERT_TRUE(ButtonActive());
  Step(60);
  // The target and place are noted after a second of flight. A restarted route would move the
  // button back beyond a corner, far more than the 20 units allowed below; one frame at full speed
  // covers 10.
  const std::size_t target = button->route.targetPoint();
  const Vector2 before = ButtonCentre();
  selector->CurrentBooleanState(true);  // set again, unchanged
  Step();
  EXPECT_FALSE(button->Hiding());
  EXPECT_EQ(button->route.pointCount(), 5u) << "still wandering";
  EXPECT_EQ(button->route.targetPoint(), target);
  EXPECT_LT(Vector2::Distance(ButtonCentre(), before), 20) << "no new flight from a corner";

  selector->CurrentBooleanState(false);
  // A real change, in contrast to the repeated set above: the route shrinks to its exit, and the
  // object is switched off once the button gets there.
  Step();
  EXPECT_TRUE(button->Hiding());
  EXPECT_EQ(button->route.pointCount(), 1u);
  EXPECT_TRUE(RunUntilHidden(30));
}

TEST_F(RandomRewardAdvertTest, ShownAgainWhileFlyingOutItStartsAFreshFlightAtOnce) {
  PointAt(corners[0] + Vector2(5, 5));
  Selector(true);
  Step(60);
  selector->CurrentBooleanState(false);
  // Long enough to be on the way out and too short to have left, which the two assertions below
  // make sure of.
  Step(20);
  ASSERT_TRUE(button->Hiding());
  ASSERT_TRUE(ButtonActive());
  PointAt(corners[1] + Vector2(5, -5));  // the pointer went to the top left meanwhile
  selector->CurrentBooleanState(true);
  Step();
  EXPECT_FALSE(button->Hiding());
  EXPECT_TRUE(ButtonActive());
  EXPECT_EQ(button->route.pointCount(), 5u);
  // One refresh of the new flight at most, at most a hundredth of a second's full speed.
  EXPECT_LT(Vector2::Distance(ButtonCentre(), BeyondCorner(corners, 3, ScreenCentre(), 60)), 11)
      << "from the bottom right, the corner farthest from the pointer";
  // Four more seconds, so that a leftover of the earlier hiding would have time to switch the
  // button off.
  Step(240);
  EXPECT_TRUE(ButtonActive()) << "the old flight out does not end it";
}

TEST_F(RandomRewardAdvertTest, WithoutANodeTheButtonNeverMoves) {
  button->randomRewardAdvertData = {};
  PointAt(corners[0] + Vector2(5, 5));
  buttonRect->sceneObject().SetActive(true);
  const Vector2 authored = ButtonCentre();
  Step(30);
  // A populator without its node does not set up and switches itself off, so the button stays
  // where it was authored.
  EXPECT_FALSE(button->WasSetup());
  EXPECT_FALSE(button->enabled());
  EXPECT_EQ(ButtonCentre().x, authored.x);
  EXPECT_EQ(ButtonCentre().y, authored.y);
  // Registering a node of another kind is refused with an exception and not ignored.
  EXPECT_THROW(button->Register(WidgetNode<ui::UiDataStorageNodeSelectorToggle>("other").get()), InvalidCastException);
}

TEST_F(RandomRewardAdvertTest, AnAreaOfNoSizeHidesTheButtonAtOnce) {
  PointAt(corners[0] + Vector2(5, 5));
  buttonRect->sceneObject().SetActive(true);
  Step(10);
  // With no size there is no scale to fly by and no corner to leave through. Hide() must then
  // finish within the call, without a frame being run and without staying in the hiding state.
  area->set_sizeDelta({0, 0});
  button->Hide();
  EXPECT_FALSE(ButtonActive());
  EXPECT_FALSE(button->Hiding());
}

// ---- the menu's widgets together, once warm ------------------------------------------

TEST_F(RandomRewardAdvertTest, TheWanderingButtonAndTwentyBouncesAndBadgesAllocateNothingPerFrame) {
  Files().Add("Animation/animation_bounce_alert.anim.json", R"({ "kind": "anim", "length": 0.5, "wrapMode": "Loop",
      "curves": [ { "path": "", "property": "localScale.y", "curve": { "keys": [
        { "time": 0, "value": 1 }, { "time": 0.25, "value": 1.2 }, { "time": 0.5, "value": 1 } ] } } ] })");
  PointAt(corners[0] + Vector2(5, 5));
  UiSelectorPopulatorRandomAdvert& shower = Selector(true);
  std::vector<ui::UiPopulator*> populators = {&shower, button};
  std::vector<platform::AssetRef<UiDataStorageNodeBadge>> badgeNodes;
  for (int i = 0; i < 20; ++i) {
    platform::RectTransform& bounceRect = WidgetRect("Bounce" + std::to_string(i), {50, 50});
    // Kept inactive while the component gets its node and animation, then switched on complete.
    bounceRect.sceneObject().SetActive(false);
    auto* bounce = bounceRect.sceneObject().AddComponent<UiBouncePopulator>();
    bounce->bounceData = WidgetNode<UiDataStorageNodeBounce>("bounce" + std::to_string(i));
    // Half of the bounces play and half stand still, so both paths are measured.
    bounce->bounceData->animation.SetValue(i % 2 == 0 ? UiDataStorageNodeBounce::Animation::Alert
                                                      : UiDataStorageNodeBounce::Animation::None);
    bounceRect.sceneObject().SetActive(true);
    platform::RectTransform& holder = WidgetRect("Holder" + std::to_string(i), {50, 50});
    auto* badge = WidgetRect("Badge", {20, 20}, &holder).sceneObject().AddComponent<Badge>();
    badge->text = platform::Ref<ui::TarvolinRichText>(
        WidgetRect("Label", {20, 20}, &badge->transform()).sceneObject().AddComponent<ui::TarvolinRichText>());
    auto* badgePopulator = holder.sceneObject().AddComponent<UiBadgePopulator>();
    badgeNodes.push_back(WidgetNode<UiDataStorageNodeBadge>("badge" + std::to_string(i)));
    // Counts run 0, 1, 2 and over again, which gives seven badges with nothing to show among the
    // twenty.
    badgeNodes.back()->count.SetValue(i % 3);  // some hidden, some shown
    badgePopulator->badgeData = badgeNodes.back();
    badgePopulator->badge = platform::Ref<Badge>(badge);
    populators.push_back(bounce);
    populators.push_back(badgePopulator);
  }
  Step(3);
  // Updating a populator that has not set up would measure little, so all 42 are checked first.
  for (const ui::UiPopulator* p : populators) ASSERT_TRUE(p->WasSetup());
  ASSERT_TRUE(ButtonActive());
  // Calls the populators directly and not through Step(), so the count covers their own work and
  // not that of the rest of the engine.
  auto pass = [&] {
    for (ui::UiPopulator* p : populators) p->OnUpdate();
  };
  // Warm, with the button under way.
  for (int i = 0; i < 30; ++i) pass();
  const Vector2 before = ButtonCentre();
  // Counting starts where this object is made, so it comes after the warm-up and after the
  // position has been taken.
  const platform::testing::AllocationScope allocations;
  for (int i = 0; i < 120; ++i) pass();
  EXPECT_EQ(allocations.count(), 0u);
  // Guards against an empty success: a button that had stopped would allocate nothing either.
  EXPECT_GT(Vector2::Distance(ButtonCentre(), before), 1) << "the button moved meanwhile";
}

}  // namespace
}  // namespace tv::tmpl::testing
