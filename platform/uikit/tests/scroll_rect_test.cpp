// The toolkit scroll view: its defaults, the normalised position per axis and
// the scrolling-needed margin, drags past an end under each movement type,
// the elastic spring, inertia and its decay on the stepped clock, the value
// event, and a drag from injected touches through the event system.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"
#include "platform/uikit/scroll_rect.hpp"

namespace tv::platform::testing {
namespace {

using Movement = ScrollView::MovementType;

// A 400 x 400 view whose lower-left corner is at screen (100, 100), holding a
// content rectangle anchored and pivoted at its top left (1200 x 400 unless a
// test resizes it): content x 0..1200 and y 0..400 in the view's space.
class ScrollViewTest : public EngineFixture {
 protected:
  // The engine is restarted first, because the scene has to be built in the one the test runs on.
  // Besides the view it holds an event system, an input module and a raycaster, which the touch
  // test needs; the other tests call the view directly.
  ScrollViewTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
    SceneObject* events = SceneObject::Create("EventSystem");
    eventSystem = events->AddComponent<EventSystem>();
    events->AddComponent<StandardInputModule>();
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<StandardRaycaster>();

    SceneObject* viewObject = SceneObject::Create("Scroll View", canvas->transform());
    view = viewObject->AddComponent<RectTransform>();
    // With anchors and pivot in the lower-left corner, the anchored position is that corner's
    // offset from the canvas's own.
    view->set_anchorMin({0, 0});
    view->set_anchorMax({0, 0});
    view->set_pivot({0, 0});
    view->set_sizeDelta({400, 400});
    view->set_anchoredPosition({100, 100});
    SceneObject* contentObject = SceneObject::Create("Content", view->transform());
    content = contentObject->AddComponent<RectTransform>();
    // Anchored and pivoted at the top left, the content sits at (0, 0) in its start position.
    // Scrolling to the right makes x negative, scrolling down makes y positive.
    content->set_anchorMin({0, 1});
    content->set_anchorMax({0, 1});
    content->set_pivot({0, 1});
    content->set_sizeDelta({1200, 400});
    content->set_anchoredPosition({0, 0});
    // Gives the raycaster a graphic to hit, so that a touch on the content can reach the view.
    contentObject->AddComponent<Image>();
    scroll = viewObject->AddComponent<ScrollView>();
    scroll->set_content(content);
  }

  // Press and current position start out equal; a test moves the pointer by changing position
  // afterwards.
  PointerEventData Pointer(Vector2 at, PointerButton button = PointerButton::Left) {
    PointerEventData data;
    data.button = button;
    data.position = at;
    data.pressPosition = at;
    data.eventSystem = eventSystem;
    return data;
  }
  // A drag by the handlers alone, from `from` to `to` (screen points), left held.
  void DragBy(Vector2 from, Vector2 to) {
    PointerEventData data = Pointer(from);
    scroll->OnInitialisePotentialDrag(data);
    scroll->OnBeginDrag(data);
    data.position = to;
    scroll->OnDrag(data);
  }
  float X() const { return content->anchoredPosition().x; }

  EventSystem* eventSystem = nullptr;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, DefaultsAreTheToolkits) {
  EXPECT_TRUE(scroll->horizontal());
  EXPECT_TRUE(scroll->vertical());
  EXPECT_EQ(scroll->movementType(), Movement::Elastic);
  EXPECT_FLOAT_EQ(scroll->elasticity(), 0.1f);
  EXPECT_TRUE(scroll->inertia());
  EXPECT_FLOAT_EQ(scroll->decelerationRate(), 0.135f);
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity(), 1.0f);
  EXPECT_EQ(scroll->viewRect(), view) << "without a viewport the view's own rectangle";
}

TEST_F(ScrollViewTest, NormalisedPositionRunsFromTheLeftOrBottomEndToTheOther) {
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
  // The content can travel 1200 - 400 = 800 units, so position p puts its x at -800 * p: 0.25
  // gives -200.
  scroll->set_horizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(X(), -800) << "the content's right edge at the view's";
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  scroll->set_horizontalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(X(), -200);
  scroll->set_velocity({-50, 7});
  scroll->set_horizontalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(scroll->velocity().x, -50) << "no move, so the velocity stays";
  // Moves x from -200 to -400. Only the horizontal velocity is cleared; the 7 on the other axis
  // stays.
  scroll->set_horizontalNormalizedPosition(0.5f);
  EXPECT_EQ(scroll->velocity(), Vector2(0, 7)) << "a move stops that axis only";

  // Vertically the content fills the view exactly: it reads by its side.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  // Now 600 units are hidden vertically. The top is position 1 and the bottom 0, so going to 0
  // lifts the content by 600.
  content->set_sizeDelta({1200, 1000});
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "hanging from the top: the top end";
  scroll->set_verticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
  EXPECT_EQ(scroll->normalizedPosition(), Vector2(0.5f, 0));
}

TEST_F(ScrollViewTest, ScrollingIsNeededOnlyBeyondTheMargin) {
  struct Case {
    Vector2 size;
    bool horizontal, vertical;
  };
  for (const Case& c : {Case{{400, 400}, false, false}, Case{{400.01f, 300}, false, false},
                        Case{{400.02f, 400.5f}, true, true}, Case{{1200, 399}, true, false}}) {
    // The position is read after each resize so that the two queries work with the new size. An
    // excess of 0.01 does not yet count as scrollable, one of 0.02 does.
    content->set_sizeDelta(c.size);
    scroll->normalizedPosition();  // measures
    EXPECT_EQ(scroll->HorizontalScrollingNeededNow(), c.horizontal) << c.size.ToString();
    EXPECT_EQ(scroll->VerticalScrollingNeededNow(), c.vertical) << c.size.ToString();
  }
}

TEST_F(ScrollViewTest, DragFollowsThePointerAndEachMovementTypeTreatsTheEndsItsOwnWay) {
  struct Case {
    Movement movement;
    float pastStart;     // after dragging 100 right from the start
    float oneFrameLater; // then released for one frame
  };
  // Held at the end, less the rubber band of the 100 units beyond it (48.35...).
  const float rubber = ScrollView::RubberDelta(100, 400);
  // The -1 is a marker, not a position: for the elastic case the test checks a range instead of an
  // exact value.
  for (const Case& c : {Case{Movement::Unrestricted, 100, 100}, Case{Movement::Elastic, rubber, -1},
                        Case{Movement::Clamped, 0, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.movement));
    scroll->set_movementType(c.movement);
    // All three cases share one view, so position and velocity are reset before each.
    content->set_anchoredPosition({0, 0});
    scroll->StopMovement();
    DragBy({300, 300}, {200, 300});
    EXPECT_FLOAT_EQ(X(), -100) << "inside the ends the content follows the pointer";
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << "content as tall as the view does not move vertically";

    // The first drag was never released. The next DragBy begins a new one, which measures from
    // this reset position.
    content->set_anchoredPosition({0, 0});
    DragBy({300, 300}, {400, 300});
    EXPECT_NEAR(X(), c.pastStart, 1e-3);
    PointerEventData up = Pointer({400, 300});
    scroll->OnEndDrag(up);
    // Clears any speed the drag built up, so that the following frame shows the movement type's
    // own effect and no coasting.
    scroll->StopMovement();
    Step();
    // Elastic content must be on its way from about 48.35 towards 0 after one frame, without
    // having arrived.
    if (c.oneFrameLater >= 0) {
      EXPECT_NEAR(X(), c.oneFrameLater, 1e-3);
    } else {
      EXPECT_GT(X(), 0) << "springing back";
      EXPECT_LT(X(), c.pastStart);
    }
  }
}

TEST_F(ScrollViewTest, ElasticContentSpringsBackWithinItsTimeWithoutOvershoot) {
  // Leaves a gap of 100 units at the left end, with no drag and no velocity, so the spring alone
  // does the moving.
  content->set_anchoredPosition({100, 0});
  float last = X();
  // The spring's tail is slow once its speed falls below 1 unit per second: two seconds.
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    // Checked on each frame: the content may never move away from the end again, nor pass it.
    EXPECT_LE(X(), last);
    EXPECT_GE(X(), 0);
    last = X();
  }
  EXPECT_LT(X(), 0.01f);
  EXPECT_EQ(scroll->velocity(), Vector2::zero) << "below 1 unit per second it stops";
}

TEST_F(ScrollViewTest, InertiaDecaysByTheRatePerSecondOfUnscaledTime) {
  content->set_anchoredPosition({-400, 0});
  Time::SetTimeScale(0.25f);  // the view runs on unscaled time
  scroll->set_velocity({-600, 0});
  Step();
  // The velocity decays first and the decayed value moves the content: -600 * 0.135^(1/60) is
  // about -580.3, a step of about 9.67 units. Scaled time would have made the step a quarter as
  // long.
  const float v = -600 * Mathf::Pow(0.135f, 1.0f / 60);
  EXPECT_NEAR(scroll->velocity().x, v, 1e-3);
  EXPECT_NEAR(X(), -400 + v / 60, 1e-3);
  // The speed falls below 1 after about 3.2 seconds. By then the content has coasted to about
  // -694, short of the end at -800, so the spring plays no part.
  RunFor(5);
  EXPECT_EQ(scroll->velocity(), Vector2::zero);
  const float rest = X();
  Step(3);
  EXPECT_FLOAT_EQ(X(), rest);

  scroll->set_inertia(false);
  scroll->set_velocity({-600, 0});
  Step();
  EXPECT_FLOAT_EQ(X(), rest) << "without inertia a velocity moves nothing";
  EXPECT_EQ(scroll->velocity(), Vector2::zero);
}

TEST_F(ScrollViewTest, OnlyThePrimaryButtonDragsAndDisablingEndsTheDrag) {
  // The right button's begin is ignored, so the drag event after it has nothing to continue and x
  // stays at 0.
  PointerEventData right = Pointer({300, 300}, PointerButton::Right);
  scroll->OnBeginDrag(right);
  right.position = {200, 300};
  scroll->OnDrag(right);
  EXPECT_FLOAT_EQ(X(), 0);

  DragBy({300, 300}, {250, 300});
  EXPECT_FLOAT_EQ(X(), -50);
  scroll->set_velocity({-300, 0});
  // Disabling must drop both the velocity and the drag that DragBy left open; enabling again
  // restores neither.
  scroll->set_enabled(false);
  scroll->set_enabled(true);
  EXPECT_EQ(scroll->velocity(), Vector2::zero);
  // Were the drag still alive, the pointer at 100 would be 200 left of its start at 300 and would
  // pull the content to -200.
  PointerEventData left = Pointer({100, 300});
  scroll->OnDrag(left);
  EXPECT_FLOAT_EQ(X(), -50) << "the drag ended with the disabling";
}

TEST_F(ScrollViewTest, ValueEventReportsTheNormalisedPositionOnceAMovementIsSeen) {
  std::vector<Vector2> heard;
  scroll->onValueChanged += [&](Vector2 position) { heard.push_back(position); };
  // The first frame may already report a position, so it is run and its events dropped before the
  // counting starts.
  Step();
  heard.clear();
  Step(2);
  EXPECT_TRUE(heard.empty()) << "nothing moved";
  scroll->set_horizontalNormalizedPosition(0.5f);
  // The jump lands within the first of these frames; the second must not report it again.
  Step(2);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FLOAT_EQ(heard[0].x, 0.5f);
}

TEST_F(ScrollViewTest, TouchesDragTheContentThroughTheEventSystemAndItCoastsAfterTheRelease) {
  InputSim& input = engine().Input();
  // The point lies inside the view, which covers 100 to 500 on both axes, and over the content.
  input.TouchDown(0, {450, 300});
  Step();
  input.TouchMove(0, {430, 300});  // past the drag threshold: the drag begins here
  Step();
  // The drag counts from 430, where it began, so the 20 units spent on the threshold are not made
  // up: 330 - 430 = -100.
  input.TouchMove(0, {330, 300});
  Step();
  EXPECT_FLOAT_EQ(X(), -100);
  input.TouchMove(0, {230, 300});
  Step();
  EXPECT_FLOAT_EQ(X(), -200);
  EXPECT_LT(scroll->velocity().x, 0) << "the drag's speed is followed while dragging";
  input.TouchUp(0);
  Step();
  const float released = X();
  Step(10);
  EXPECT_LT(X(), released) << "the release keeps the speed";
  // Long enough for the coasting to die out and for the spring to undo any overrun. The content
  // must rest between its ends, -800 and 0, with a little room for rounding.
  RunFor(10);
  EXPECT_EQ(scroll->velocity(), Vector2::zero);
  EXPECT_GE(X(), -800.001f);
  EXPECT_LE(X(), 0.001f);
}

}  // namespace
}  // namespace tv::platform::testing
