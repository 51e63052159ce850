// The framework's scroll views: the scroll view's events, interaction switch,
// adaptive mode and content reset; pages that snap after a drag or a flick
// and through ActivePage; the page dots; locators and the selector's first
// frame, its glide, a changed target and an unknown one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/maths/mathf.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/scroll_view_selector.hpp"
#include "ui/widgets/scroll_rect.hpp"
#include "ui/widgets/scroll_view_page_dots.hpp"
#include "ui/widgets/scroll_view_page_snap.hpp"

namespace tv::ui::testing {
namespace {

using platform::Color;
using platform::PointerButton;
using platform::PointerEventData;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// A 400 x 400 view whose lower-left corner is at screen (100, 100); its content
// is anchored and pivoted at the view's top left.
class ScrollViewsTest : public platform::testing::EngineFixture {
 protected:
  // The screen size goes into the config first and Restart then starts the engine with it. The
  // canvas is made last so that it belongs to the restarted engine.
  ScrollViewsTest() {
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
    canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<platform::Canvas>();
  }

  // Both anchors are the same point, so sizeDelta is the plain width and height; with anchors
  // apart it would be added to the span between them.
  static RectTransform& Rect(const char* name, platform::Transform& parent, Vector2 anchor, Vector2 pivot,
                             Vector2 size, Vector2 at) {
    auto* rt = SceneObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->set_anchorMin(anchor);
    rt->set_anchorMax(anchor);
    rt->set_pivot(pivot);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(at);
    return *rt;
  }
  // Moving to the right through the content makes its anchored x negative: a content 2000 wide in
  // this 400 wide view travels from 0 to -1600.
  ScrollRect& View(Vector2 contentSize) {
    RectTransform& viewRect = Rect("View", canvas->transform(), {0, 0}, {0, 0}, {400, 400}, {100, 100});
    content = &Rect("Content", viewRect.transform(), {0, 1}, {0, 1}, contentSize, {0, 0});
    view = viewRect.sceneObject().AddComponent<ScrollRect>();
    view->set_content(content);
    return *view;
  }
  // Pages lie edge to edge, each as large as the view, so index 2 starts at x 800 and is fully
  // shown with the content at -800.
  RectTransform& AddPage(int index) {
    return Rect("Page", content->transform(), {0, 1}, {0, 1}, {400, 400}, {index * 400.0f, 0});
  }
  // A view of `count` pages side by side and its page snap, settled on page 0.
  ScrollViewPageSnap& Pager(int count = 5) {
    View({count * 400.0f, 400});
    for (int i = 0; i < count; ++i) AddPage(i);
    SceneObject* o = SceneObject::Create("Pager", canvas->transform());
    // The object stays inactive while its fields are filled in, so the component comes alive with
    // its view and content already set.
    o->SetActive(false);
    pager = o->AddComponent<ScrollViewPageSnap>();
    pager->scrollRect = view;
    pager->content = content;
    o->SetActive(true);
    // Gives the pager frames in which to read the pages and settle, so that tests start from a
    // finished snap on page 0.
    Step(3);
    return *pager;
  }

  // Each event is built afresh with the press at the same point as the pointer, so no state is
  // carried between the drag helpers other than what the view keeps itself.
  PointerEventData Pointer(Vector2 at, PointerButton button = PointerButton::Left) const {
    PointerEventData data;
    data.button = button;
    data.position = at;
    data.pressPosition = at;
    return data;
  }
  // The view's handlers are called directly, in the order a real drag would bring them. No frame
  // passes between them, so position changes seen right after a DragTo come from the handler
  // alone.
  void BeginDrag(Vector2 at) {
    PointerEventData data = Pointer(at);
    view->OnInitialisePotentialDrag(data);
    view->OnBeginDrag(data);
  }
  void DragTo(Vector2 at) {
    PointerEventData data = Pointer(at);
    view->OnDrag(data);
  }
  void EndDrag(Vector2 at, PointerButton button = PointerButton::Left) {
    PointerEventData data = Pointer(at, button);
    view->OnEndDrag(data);
  }
  float X() const { return content->anchoredPosition().x; }

  // The pointers below are null until View or Pager has run; the drag helpers and X go through
  // them, so a test must build its view first.
  SceneObject* canvas = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* view = nullptr;
  ScrollViewPageSnap* pager = nullptr;
};

// ---- the scroll view ------------------------------------------------------------------

TEST_F(ScrollViewsTest, DragsRaiseTheirEventsAndOvershootIsReportedWhileHeldAndOnceOnRelease) {
  // With this size the content may rest anywhere from x 0 to -1600, and it starts at 0, so a drag
  // to the right goes past the start at once.
  ScrollRect& scroll = View({2000, 400});
  std::vector<std::string> heard;
  std::vector<std::tuple<Vector2, bool>> overshoots;
  scroll.startedScrolling += [&] { heard.push_back("started"); };
  scroll.draggingChanged += [&](bool dragging) { heard.push_back(dragging ? "dragging" : "released"); };
  scroll.draggingOverLimit += [&](Vector2 overshoot, Vector2, bool held) { overshoots.emplace_back(overshoot, held); };

  BeginDrag({300, 300});
  EXPECT_TRUE(scroll.Dragging());
  DragTo({400, 300});  // past the first page: the position before this step was still inside
  EXPECT_TRUE(overshoots.empty());
  // The content already stands beyond its start when the first of these steps arrives, so all
  // three are reported, unlike the step before them.
  for (float x : {420.0f, 440.0f, 460.0f}) DragTo({x, 300});
  ASSERT_EQ(overshoots.size(), 3u) << "once per drag step past the end";
  for (const auto& [overshoot, held] : overshoots) {
    EXPECT_LT(overshoot.x, 0) << "below the start";
    EXPECT_FLOAT_EQ(overshoot.y, 0);
    EXPECT_TRUE(held);
  }
  // A copy, not a reference: the release appends to the same vector, which may move its elements.
  const Vector2 last = std::get<0>(overshoots.back());
  EndDrag({460, 300}, PointerButton::Right);
  EXPECT_TRUE(scroll.Dragging()) << "another button's release ends nothing here";
  EndDrag({460, 300});
  // The release adds one report with the overshoot of the last drag step and held set to false.
  ASSERT_EQ(overshoots.size(), 4u);
  EXPECT_EQ(std::get<0>(overshoots.back()), last);
  EXPECT_FALSE(std::get<1>(overshoots.back()));
  EXPECT_THAT(heard, ::testing::ElementsAre("started", "dragging", "released"));

  // Inside the ends nothing is reported, on release neither.
  overshoots.clear();
  // Well inside the ends: the drag below moves the content by -100, to about -500, which is still
  // within 0 to -1600.
  content->set_anchoredPosition({-400, 0});
  BeginDrag({300, 300});
  DragTo({250, 300});
  DragTo({200, 300});
  EndDrag({200, 300});
  EXPECT_TRUE(overshoots.empty());
}

// Switching interaction off has to do more than refuse new input: a drag in progress must be
// closed and announced, or the content would stay where the user had pulled it.
TEST_F(ScrollViewsTest, SwitchingInteractionOffEndsTheDragAtOnceAndTheContentSpringsBack) {
  ScrollRect& scroll = View({2000, 400});
  std::vector<bool> dragging;
  scroll.draggingChanged += [&](bool value) { dragging.push_back(value); };
  int started = 0;
  scroll.startedScrolling += [&] { ++started; };
  BeginDrag({300, 300});
  DragTo({400, 300});
  // Kept to compare with after the next DragTo, which moves the pointer by another 100 and must
  // not move the content.
  const float pulled = X();
  EXPECT_GT(pulled, 0);

  scroll.Interactable(false);
  EXPECT_FALSE(scroll.Interactable());
  EXPECT_FALSE(scroll.Dragging());
  DragTo({500, 300});
  EXPECT_FLOAT_EQ(X(), pulled) << "the view's own drag handling stops at once";
  // The late release arrives after the drag was already closed, so it must not announce a second
  // "false".
  EndDrag({500, 300});
  BeginDrag({300, 300});
  EXPECT_EQ(started, 1) << "nothing reaches the view while switched off";
  EXPECT_EQ(dragging, (std::vector<bool>{true, false}));
  // Time passes only here; until now no frame has run, so the content is still at its pulled
  // position when the spring begins.
  RunFor(3);
  EXPECT_NEAR(X(), 0, 0.01f) << "released: the content springs back inside";

  scroll.Interactable(true);
  BeginDrag({300, 300});
  EXPECT_TRUE(scroll.Dragging());
  // Disabling the component announces the end of the drag just as the switch does, which adds the
  // second true and false pair.
  scroll.set_enabled(false);
  EXPECT_FALSE(scroll.Dragging()) << "disabling ends dragging too";
  EXPECT_EQ(dragging, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ScrollViewsTest, ScaledVelocityAndContentRectanglesAreInViewportTerms) {
  ScrollRect& scroll = View({2000, 400});
  RectTransform& page = AddPage(2);
  // The velocity is divided by the view's size on each axis: -200 / 400 gives -0.5 and 100 / 400
  // gives 0.25.
  scroll.set_velocity({-200, 100});
  EXPECT_EQ(scroll.ScaledVelocity(), Vector2(-0.5f, 0.25f));
  content->set_anchoredPosition({-700, 0});
  // Page 2 starts at 800 inside the content, and the content is shifted by -700, so the page shows
  // from 100 in the view's terms.
  const platform::Rect r = scroll.GetContentRectangle(page);
  EXPECT_FLOAT_EQ(r.x, 100);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.width, 400);
  EXPECT_FLOAT_EQ(r.height, 400);
}

// On an axis where the content overflows, the pivot follows the mode; where the content fits, it
// is centred at 0.5. Here 300 fits into 400 and 1000 does not, hence (0.5, 1).
TEST_F(ScrollViewsTest, TopLeftModeEnablesOnlyWhatTheContentNeedsAndPinsItsPivot) {
  ScrollRect& scroll = View({300, 1000});
  scroll.adaptiveMode = ScrollRect::AdaptiveMode::TopLeft;
  Step();
  EXPECT_FALSE(scroll.horizontal()) << "narrower than the view";
  EXPECT_TRUE(scroll.vertical()) << "taller than the view";
  EXPECT_EQ(content->pivot(), Vector2(0.5f, 1));

  struct Case {
    ScrollRect::AdaptiveMode mode;
    Vector2 size, pivot;
  };
  using M = ScrollRect::AdaptiveMode;
  for (const Case& c : {Case{M::BottomRight, {1000, 1000}, {1, 0}}, Case{M::TopCentre, {1000, 1000}, {0.5f, 1}},
                        Case{M::MiddleLeft, {1000, 1000}, {0, 0.5f}}, Case{M::BottomLeft, {300, 300}, {0.5f, 0.5f}}}) {
    // The first three cases overflow on both axes and so take the pivot straight from the mode.
    // The last one fits on both, so BottomLeft still ends up at (0.5, 0.5).
    scroll.adaptiveMode = c.mode;
    content->set_sizeDelta(c.size);
    Step();
    EXPECT_EQ(content->pivot(), c.pivot) << static_cast<int>(c.mode);
  }
  // A pivot that none of the modes would give, so that any adjustment made for the unknown value
  // would show.
  content->set_pivot({0.2f, 0.7f});
  scroll.adaptiveMode = static_cast<M>(12);
  Step();
  EXPECT_EQ(content->pivot(), Vector2(0.2f, 0.7f)) << "a value outside the modes leaves the pivot";
}

TEST_F(ScrollViewsTest, ContentSizeReportsAndTheResetWhenTheContentsChildrenChange) {
  ScrollRect& scroll = View({400, 1000});
  std::vector<Vector3> sizes;
  scroll.contentSizeChanged += [&](Vector3 size) { sizes.push_back(size); };
  Rect("Row", content->transform(), {0, 1}, {0, 1}, {400, 100}, {0, 0});
  RectTransform& second = Rect("Row", content->transform(), {0, 1}, {0, 1}, {400, 100}, {0, -100});
  // The rows are added before the first frame, so they belong to the first reset and do not count
  // as a later change.
  scroll.adaptiveMode = ScrollRect::AdaptiveMode::TopLeft;
  Step();
  EXPECT_EQ(scroll.normalizedPosition(), Vector2::zero) << "the first late phase with content resets once";
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], Vector3(400, 1000, 0));

  // Half way is far from the zero a reset would leave, so a wrong reset in the next frames could
  // not go unnoticed.
  scroll.set_verticalNormalizedPosition(0.5f);
  Step();
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f) << "no reset without a change of children";
  // The reset depends on which children there are, not on how large they are.
  second.set_sizeDelta({400, 250});
  Step();
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f) << "resizing a child is no change";

  Rect("Row", content->transform(), {0, 1}, {0, 1}, {400, 100}, {0, -350});
  // Given a speed as well, because the reset must also stop the movement; otherwise the content
  // would drift away from the position just set.
  scroll.set_velocity({0, 300});
  Step();
  EXPECT_EQ(scroll.normalizedPosition(), Vector2::zero) << "a child added: reset";
  EXPECT_EQ(scroll.velocity(), Vector2::zero);
  EXPECT_EQ(sizes.size(), 1u) << "the content's own size never changed";
  // Only the content's own size is reported: 1000 to 1200 gives the second entry, while adding and
  // resizing rows gave none.
  content->set_sizeDelta({400, 1200});
  Step();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[1], Vector3(400, 1200, 0));
}

// ---- pages --------------------------------------------------------------------------

TEST_F(ScrollViewsTest, ActivePageIsClampedAndIgnoredDuringADrag) {
  ScrollViewPageSnap& pages = Pager();
  EXPECT_EQ(pages.PageCount(), 5);
  EXPECT_TRUE(pages.Finished()) << "the first pages settle on page 0";
  // With five pages the valid range is 0 to 4, so 7 becomes 4 and -3 becomes 0.
  pages.ActivePage(7);
  EXPECT_EQ(pages.ActivePage(), 4);
  pages.ActivePage(-3);
  EXPECT_EQ(pages.ActivePage(), 0);
  pages.ActivePage(4);
  // Five frames leave the snap well short of its end, with about 68% of the way still to go at
  // smoothing 0.01, so the drag has something to interrupt.
  Step(5);
  BeginDrag({300, 300});
  pages.ActivePage(2);
  EXPECT_EQ(pages.ActivePage(), 4) << "the user's drag wins";
  // The cancellation is checked after a frame, since it is the running snap that notices the drag.
  Step();
  EXPECT_TRUE(pages.Cancelled()) << "the drag interrupted the snapping";
  EndDrag({300, 300});

  // The pager's switch is passed on to its scroll view, and both then answer false.
  pages.Interactable(false);
  EXPECT_FALSE(view->Interactable());
  EXPECT_FALSE(pages.Interactable());
}

TEST_F(ScrollViewsTest, SnappingCoversAllButTheSmoothingPerSecondAndEndsExactlyOnThePage) {
  ScrollViewPageSnap& pages = Pager();
  pages.ActivePage(4);
  // Sixty frames make one second. The share of the way left after t seconds is the smoothing to
  // the power t, so 0.01 is left and the position is 0.99.
  Step(60);
  EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.99f, 1e-4) << "smoothing 0.01: 99% in one second";
  RunFor(1);
  // The power alone would still leave 0.0001 of 1600 units, or 0.16, after two seconds. Passing at
  // 1e-3 needs the final step that places the content on the page.
  EXPECT_NEAR(X(), -1600, 1e-3);
  EXPECT_NEAR(view->horizontalNormalizedPosition(), 1, 1e-6);
  EXPECT_TRUE(pages.Finished());
}

// The target is chosen within EndDrag, from the page that shows most and the speed at that moment;
// the frames afterwards only carry the content there.
TEST_F(ScrollViewsTest, ReleaseSnapsToTheLargestOverlapOrOnePageOnAfterAFlick) {
  ScrollViewPageSnap& pages = Pager();
  struct Case {
    // Negative values move the content left, which brings later pages into view.
    float dragBy;     // the content's move
    float velocityX;  // at the release
    int page;
  };
  // Dragged by 700: page 2 shows 300 units, page 1 only 100. 0.3 and 0.8 viewport widths per second.
  for (const Case& c : {Case{-700, -120, 2}, Case{-700, -320, 3}, Case{-700, 320, 1}, Case{-1500, -320, 4},
                        Case{-100, 320, 0}, Case{-1000, 0, 2}}) {
    // At -1500 page 4 already shows most, and a flick onwards stays at 4; at -100 a flick back
    // stays at 0. At -1000 pages 2 and 3 show 200 units each, and the lower one wins.
    SCOPED_TRACE(c.dragBy);
    SCOPED_TRACE(c.velocityX);
    // Each case starts from rest on page 0; the assertion stops the test if the previous case left
    // the content elsewhere, as the overlaps are worked out from x 0.
    pages.ActivePage(0);
    RunFor(2);
    ASSERT_NEAR(X(), 0, 1e-3);
    // The pointer may end far off the screen, at -1050 for the longest drag; this works because
    // the handlers are called directly.
    BeginDrag({450, 300});
    DragTo({450 + c.dragBy, 300});
    EXPECT_NEAR(X(), c.dragBy, 1e-3);
    // Set by hand after the last drag step so that the release sees exactly this speed, whatever
    // the drag itself produced.
    view->set_velocity({c.velocityX, 0});
    EndDrag({450 + c.dragBy, 300});
    EXPECT_EQ(pages.ActivePage(), c.page);
    RunFor(2);
    EXPECT_NEAR(X(), -400.0f * c.page, 1e-3);
  }
}

TEST_F(ScrollViewsTest, PagesPassTheOvershootOnAndAreReadAgainWhenTheContentResizes) {
  ScrollViewPageSnap& pages = Pager(3);
  std::vector<bool> held;
  pages.draggingOverLimit += [&](Vector2 overshoot, Vector2, bool isHeld) {
    // The sign tells the end: overshoot is positive past the last page and negative before the
    // first.
    EXPECT_GT(overshoot.x, 0) << "past the last page";
    held.push_back(isHeld);
  };
  pages.ActivePage(2);
  RunFor(2);
  BeginDrag({300, 300});
  // Page 2 of three rests at -800, the end of a 1200 wide content. This first step starts from
  // inside and is not reported; the next one is, and the release adds the "false".
  DragTo({200, 300});
  DragTo({150, 300});
  EndDrag({150, 300});
  EXPECT_EQ(held, (std::vector<bool>{true, false}));
  RunFor(2);
  EXPECT_NEAR(X(), -800, 1e-3);

  // A page switched off: re-read only once the content's size changes.
  content->GetChild(1)->sceneObject().SetActive(false);
  // The pager still counts the hidden page, since switching it off did not change the content's
  // size.
  Step(2);
  EXPECT_EQ(pages.PageCount(), 3);
  content->set_sizeDelta({800, 400});
  Step(2);
  EXPECT_EQ(pages.PageCount(), 2);
  // The inactive child is skipped when the pages are read, so the second page is now the content's
  // third child.
  EXPECT_EQ(pages.Pages()[1].get(), content->GetChild(2));
  RunFor(2);
  EXPECT_EQ(pages.ActivePage(), 1) << "the target beyond the pages falls back to the last";
}

TEST_F(ScrollViewsTest, OnePageOrNoneNeverMovesTheView) {
  ScrollViewPageSnap& pages = Pager(1);
  view->set_movementType(ScrollRect::MovementType::Unrestricted);  // so the view stays where it is put
  // Off the page on purpose: a snap would pull the content back to 0, so staying at -30 shows that
  // a single page starts none.
  content->set_anchoredPosition({-30, 0});
  pages.ActivePage(0);
  Step(3);
  EXPECT_FLOAT_EQ(X(), -30);
  EXPECT_EQ(pages.TargetPage(), 0);
  // Destroyed at once rather than at the end of the frame, so the page is gone before the size
  // change makes the pager read again.
  platform::DestroyNow(&content->GetChild(0)->sceneObject());
  content->set_sizeDelta({400, 500});  // content no larger than the view reads as its size: grow it to re-read
  Step(2);
  EXPECT_EQ(pages.PageCount(), 0);
  pages.ActivePage(3);
  // Without pages there is no valid index: the active page becomes -1 whatever was asked for,
  // while ClosestPage answers 0.
  EXPECT_EQ(pages.ActivePage(), -1);
  EXPECT_EQ(pages.ClosestPage(), 0);
  // Further frames with the target at -1 must pass without a page being looked up.
  Step(2);
}

TEST_F(ScrollViewsTest, DotsFollowThePagesAndTheTargetPage) {
  ScrollViewPageSnap& pages = Pager();
  SceneObject* strip = SceneObject::Create("Dots", canvas->transform());
  strip->AddComponent<RectTransform>();
  strip->SetActive(false);
  SceneObject* dotObject = SceneObject::Create("Dot", strip->transform());
  // An unusual position, so that the dots can be checked to have taken it over from the template.
  dotObject->AddComponent<RectTransform>()->set_anchoredPosition({7, 9});
  auto* dotImage = dotObject->AddComponent<platform::Image>();
  auto* dots = strip->AddComponent<ScrollViewPageDots>();
  dots->scrollView = &pages;
  dots->dot = dotImage;
  dots->activeColour = Color::red;
  dots->inactiveColour = Color::grey;
  strip->SetActive(true);
  // Checked before a frame has run: the template is hidden when the strip becomes active, and the
  // dots appear in the frame after.
  EXPECT_FALSE(dotObject->IsActiveSelf()) << "the template is hidden";
  Step();
  ASSERT_EQ(dots->DotCount(), 5);
  std::vector<Color> colours;
  for (const auto& d : dots->Dots()) {
    EXPECT_TRUE(d->sceneObject().IsActiveInHierarchy());
    // The dots are put beside the template under the strip; under the hidden template they would
    // not show.
    EXPECT_EQ(d->transform().parent(), &strip->transform());
    EXPECT_EQ(static_cast<RectTransform&>(d->transform()).anchoredPosition(), Vector2(7, 9));
    colours.push_back(d->color());
  }
  EXPECT_EQ(colours, (std::vector<Color>{Color::red, Color::grey, Color::grey, Color::grey, Color::grey}));

  pages.ActivePage(3);
  Step();
  EXPECT_EQ(dots->ActivePage(), 3);
  EXPECT_EQ(dots->Dots()[3]->color(), Color::red);
  EXPECT_EQ(dots->Dots()[0]->color(), Color::grey);

  // Two pages go: the last two dots go with them.
  const platform::Ref<SceneObject> last(&dots->Dots()[4]->sceneObject());
  content->GetChild(3)->sceneObject().SetActive(false);
  content->GetChild(4)->sceneObject().SetActive(false);
  // Three pages of 400 remain, and the new size is what makes the pager read them again; hiding
  // the pages alone would not.
  content->set_sizeDelta({1200, 400});
  Step(2);
  EXPECT_EQ(dots->DotCount(), 3);
  // The count drops first and the objects go later, so one more frame passes before the reference
  // to the removed dot is expected to be empty.
  Step();
  EXPECT_FALSE(static_cast<bool>(last));
  EXPECT_EQ(pages.ActivePage(), 2) << "beyond the pages now: the last one";
  EXPECT_EQ(dots->ActivePage(), 2);
  EXPECT_EQ(dots->Dots()[2]->color(), Color::red);
}

TEST_F(ScrollViewsTest, AWarmGlideAllocatesNothing) {
  ScrollViewPageSnap& pages = Pager();
  SceneObject* strip = SceneObject::Create("Dots", canvas->transform());
  strip->SetActive(false);
  auto* dots = strip->AddComponent<ScrollViewPageDots>();
  dots->scrollView = &pages;
  SceneObject* dotObject = SceneObject::Create("Dot", strip->transform());
  dotObject->AddComponent<RectTransform>();
  dots->dot = dotObject->AddComponent<platform::Image>();
  strip->SetActive(true);
  pages.ActivePage(4);
  // These frames make the dots and start the glide, so that the allocations of starting up fall
  // before the counting begins.
  Step(3);
  const platform::testing::AllocationScope allocations;
  Step(10);
  // Read straight after the ten frames, before other code in the test can allocate.
  EXPECT_EQ(allocations.count(), 0u);
  // The count means something only if the content was moving. After thirteen frames about 37% of
  // the way is left, which puts it near -1010, between both limits.
  EXPECT_LT(X(), -100);
  EXPECT_GT(X(), -1600) << "still on its way";
}

TEST_F(ScrollViewsTest, AuthoredPagesDotsAndLocatorsComeAliveOnLoad) {
  // References go by id and may point to a component or to a rect, as with the content's rect 7.
  // The locators name themselves under two keys, "id" and "locatorId", and the dot template is a
  // child of the pager's own object.
  Files().Add("scenes/pages.scene.json", R"({ "kind": "scene", "name": "pages", "objects": [
      { "id": 1, "name": "Canvas", "rect": {}, "components": [ { "id": 2, "type": "Canvas" } ], "children": [
        { "id": 3, "name": "View",
          "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
                    "sizeDelta": [400, 400] },
          "components": [ { "id": 5, "type": "ScrollRect",
                            "fields": { "content": { "ref": 7 }, "movementType": "Clamped", "inertia": false } } ],
          "children": [
            { "id": 6, "name": "Content",
              "rect": { "id": 7, "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [1200, 400] },
              "children": [
                { "id": 8, "name": "First", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                     "sizeDelta": [400, 400] },
                  "components": [ { "id": 9, "type": "ScrollViewLocator", "fields": { "id": "first" } } ] },
                { "id": 10, "name": "Second", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                       "anchoredPosition": [400, 0], "sizeDelta": [400, 400] },
                  "components": [ { "id": 11, "type": "ScrollViewLocator", "fields": { "locatorId": "second" } } ] },
                { "id": 12, "name": "Third", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                      "anchoredPosition": [800, 0], "sizeDelta": [400, 400] } } ] } ] },
        { "id": 13, "name": "Pager", "rect": {},
          "components": [
            { "id": 14, "type": "ScrollViewPageSnap",
              "fields": { "scrollRect": { "ref": 5 }, "content": { "ref": 7 }, "smoothing": 0.05 } },
            { "id": 15, "type": "ScrollViewPageDots",
              "fields": { "scrollView": { "ref": 14 }, "dot": { "ref": 17 }, "activeColour": [1, 0, 0, 1],
                          "inactiveColour": [0, 0, 1, 1] } },
            { "id": 18, "type": "ScrollViewSelector",
              "fields": { "scrollRect": { "ref": 5 }, "content": { "ref": 7 },
                          "locatorList": [ { "ref": 9 }, { "ref": 11 } ] } } ],
          "children": [ { "id": 16, "name": "Dot", "rect": {}, "components": [ { "id": 17, "type": "Image" } ] } ] } ] } ] })");
  platform::Scene& scene = engine().GetScenes().Load("pages");
  SceneObject* root = scene.GetRoot(0);
  auto* scroll = root->GetComponentInChildren<ScrollRect>();
  auto* pages = root->GetComponentInChildren<ScrollViewPageSnap>();
  auto* dots = root->GetComponentInChildren<ScrollViewPageDots>();
  auto* selector = root->GetComponentInChildren<ScrollViewSelector>();
  // The pointers are used without further checks from here on, so a missing component has to end
  // the test.
  ASSERT_TRUE(scroll && pages && dots && selector);
  EXPECT_EQ(scroll->movementType(), ScrollRect::MovementType::Clamped);
  EXPECT_FALSE(scroll->inertia());
  EXPECT_FLOAT_EQ(pages->smoothing, 0.05f);
  ASSERT_EQ(selector->locatorList.size(), 2u);
  EXPECT_EQ(selector->locatorList[0]->Id(), "first") << "the older field name";
  EXPECT_EQ(selector->locatorList[1]->Id(), "second");
  Step(3);
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(dots->DotCount(), 3);
  EXPECT_EQ(dots->Dots()[0]->color(), Color::red);
  EXPECT_EQ(dots->Dots()[1]->color(), Color::blue);
  EXPECT_TRUE(selector->Ready());
  pages->ActivePage(2);
  RunFor(3);
  // Three seconds at smoothing 0.05 would still leave a little over 0.0001 of the way, so an exact
  // 1 again relies on the last step placing the content on the page.
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  EXPECT_EQ(dots->Dots()[2]->color(), Color::red);
}

// ---- locators and the selector --------------------------------------------------------

class ScrollSelectorTest : public ScrollViewsTest {
 protected:
  // A column 2000 tall; locators on its left edge.
  ScrollViewLocator& Locator(const char* id, float y) {
    RectTransform& at = Rect("Locator", content->transform(), {0, 1}, {0, 1}, {10, 10}, {0, 0});
    // The content's pivot is its top left corner, so y counts downwards from the top: -800 lies
    // 800 units below it.
    at.set_localPosition(Vector3(400, y, 0));
    auto* locator = at.sceneObject().AddComponent<ScrollViewLocator>();
    locator->locatorId = id;
    return *locator;
  }
  ScrollViewSelector& Selector(std::vector<ScrollViewLocator*> locators, float smoothing = 0.01f) {
    SceneObject* o = SceneObject::Create("Selector", canvas->transform());
    o->SetActive(false);
    auto* selector = o->AddComponent<ScrollViewSelector>();
    selector->scrollRect = view;
    selector->content = content;
    selector->smoothing = smoothing;
    for (ScrollViewLocator* l : locators) selector->locatorList.emplace_back(l);
    // The locators must be in the list before this line, because activation is where their ids are
    // gathered; a duplicate id is reported from within this call.
    o->SetActive(true);
    return *selector;
  }
  // 1 is the top of the content and 0 its bottom, so gliding down to a locator lowers the value.
  float Y() { return view->verticalNormalizedPosition(); }
};

TEST_F(ScrollSelectorTest, LocatorsReportTheirIdPlaceAndWhetherTheyShow) {
  View({400, 2000});
  ScrollViewLocator& a = Locator("a", -800);
  // Read through the interface because that is how the selector sees its locators, whether they
  // are its own or come from a container.
  const IUiLocator& asLocator = a;
  EXPECT_EQ(asLocator.Id(), "a");
  EXPECT_EQ(asLocator.Position(), Vector2(400, -800));
  EXPECT_TRUE(asLocator.Active());
  a.set_enabled(false);
  EXPECT_FALSE(asLocator.Active());
  a.set_enabled(true);
  // The component itself is enabled again here, so the false comes from the inactive parent: both
  // the component and its whole chain of parents must be active.
  a.sceneObject().parent()->SetActive(false);
  EXPECT_FALSE(asLocator.Active());
}

TEST_F(ScrollSelectorTest, SelectWaitsForTheFirstFrameThenGlidesToTheLocator) {
  View({400, 2000});
  // The target is the locator less the viewport, in the content less the viewport: (-800 - 400 + 2000) / 1600.
  ScrollViewLocator& a = Locator("a", -800);
  ScrollViewLocator& b = Locator("b", -400);
  ScrollViewSelector& selector = Selector({&a, &b});
  Step(2);  // the view's first late phase settles the content at its top
  ASSERT_FLOAT_EQ(Y(), 1);
  ScrollViewSelector& fresh = Selector({&a});
  // Refused outright rather than remembered: the caller has to ask again once Ready answers true.
  EXPECT_FALSE(fresh.Select("a")) << "not ready before its first frame";
  Step();
  EXPECT_TRUE(fresh.Ready());
  // Removed so that a single selector moves the view in the steps that follow.
  platform::DestroyNow(&fresh.sceneObject());

  EXPECT_TRUE(selector.Select("a"));
  Step(30);
  // The share of the distance left after one frame, about 0.926; thirty such frames leave 0.1.
  const float factor = platform::Mathf::Pow(0.01f, 1.0f / 60);
  // From the top at 1 towards 0.5, a tenth of the half is left after thirty frames, so the value
  // is about 0.55.
  EXPECT_NEAR(Y(), 0.5f + 0.5f * platform::Mathf::Pow(factor, 30), 1e-4);

  // Another target while running: the same registration turns to it, one step a frame.
  EXPECT_TRUE(selector.Select("b"));
  // The new glide starts from wherever the old one had got to, so the position is taken just
  // before the frame. The target for "b" is (-400 - 400 + 2000) / 1600 = 0.75.
  const float before = Y();
  Step();
  // One frame must cover exactly one step, from about 0.55 to 0.565. Had the second Select started
  // another run beside the first, the view would move twice in the frame.
  EXPECT_NEAR(Y(), 0.75f + (before - 0.75f) * factor, 1e-4);
  EXPECT_EQ(selector.CurrentLocator(), &b);

  // An unknown id answers true and changes nothing: the glide goes on to "b".
  EXPECT_TRUE(selector.Select("nowhere"));
  EXPECT_EQ(selector.CurrentLocator(), &b);
  RunFor(3);
  EXPECT_TRUE(selector.Finished());
  EXPECT_NEAR(Y(), 0.75f, 0.0071f) << "arrived: within the threshold's distance";
}

TEST_F(ScrollSelectorTest, DragCancelsAndAnInactiveLocatorIsWaitedFor) {
  View({400, 2000});
  ScrollViewLocator& a = Locator("a", -800);
  // Smoothing 0 leaves nothing of the distance after one frame, so the first frame that moves the
  // view also brings it to the target.
  ScrollViewSelector& selector = Selector({&a}, 0);
  Step(2);
  a.set_enabled(false);
  // Selecting succeeds although the locator is disabled; the run starts and holds still until the
  // locator is active.
  EXPECT_TRUE(selector.Select("a"));
  Step(5);
  EXPECT_FLOAT_EQ(Y(), 1) << "waiting while the locator does not show";
  a.set_enabled(true);
  Step();
  EXPECT_NEAR(Y(), 0.5f, 1e-4) << "smoothing 0: there at once";
  EXPECT_TRUE(selector.Finished());

  // Back to the top, as the view already stands at the target and the second run needs some
  // distance to cover.
  view->set_verticalNormalizedPosition(1);
  EXPECT_TRUE(selector.Select("a"));
  EXPECT_FALSE(selector.Finished()) << "a new run clears the flags";
  BeginDrag({300, 300});
  // As with the pager, the drag is noticed by the run in its next frame, which then ends as
  // cancelled and not as finished.
  Step();
  EXPECT_TRUE(selector.Cancelled());
  EXPECT_FALSE(selector.Finished());
  EndDrag({300, 300});
}

TEST_F(ScrollSelectorTest, DuplicateLocatorIdsKeepTheSelectorFromEverBeingReady) {
  View({400, 2000});
  ScrollViewLocator& a = Locator("a", -800);
  ScrollViewLocator& again = Locator("a", -400);
  // Announced before the selector is made, since the exception is reported while the helper
  // activates it and not in a later frame.
  ExpectException("An item with the same key has already been added. Key: a");
  ScrollViewSelector& selector = Selector({&a, &again});
  EXPECT_EQ(ReportedExceptions().size(), 1u);
  // Frames do not repair it: the failure happened on activation, so Ready stays false and Select
  // keeps refusing, even for an id that does exist.
  Step(3);
  EXPECT_FALSE(selector.Ready());
  EXPECT_FALSE(selector.Select("a"));
}

// A container whose locators come from elsewhere (a list's cells).
class FakeContainer : public UiLocatorContainerPopulator {
 public:
  // Filled in by the test. The pointers do not own their locators, so an entry has to be removed
  // when its locator is destroyed.
  std::map<std::string, IUiLocator*> locators;
  // Counts how often the map was requested, which shows whether a lookup got as far as this
  // container.
  int asked = 0;
  std::map<std::string, IUiLocator*> GetLocators() override {
    ++asked;
    return locators;
  }
  // The remaining overrides are there so that the class can be instantiated; the lookup under test
  // goes through GetLocators alone.
  UiDataStorageNode* Node() const override { return nullptr; }
  void Register(UiDataStorageNode*) override {}

 protected:
  bool Setup() override { return false; }
  void Refresh() override {}
};

TEST_F(ScrollSelectorTest, ContainersAreAskedInOrderAfterTheSelectorsOwnLocators) {
  View({400, 2000});
  ScrollViewLocator& own = Locator("shared", -800);
  ScrollViewLocator& first = Locator("cell", -400);
  ScrollViewLocator& second = Locator("cell", -1200);
  auto* one = canvas->AddComponent<FakeContainer>();
  auto* two = canvas->AddComponent<FakeContainer>();
  // "shared" is held by the selector and by the first container, "cell" by both containers, so
  // each lookup below has two possible answers and the order decides.
  one->locators = {{"cell", &first}, {"shared", &second}};
  two->locators = {{"cell", &second}};
  ScrollViewSelector& selector = Selector({&own}, 0);
  selector.locatorContainerList = {platform::Ref<UiLocatorContainerPopulator>(one),
                                   platform::Ref<UiLocatorContainerPopulator>(two)};
  // The selector needs its first frame before Select does anything.
  Step();
  selector.Select("shared");
  EXPECT_EQ(selector.CurrentLocator(), &own);
  EXPECT_EQ(one->asked, 0) << "its own map first";
  // The selector has no "cell" of its own, so the first container is asked and its answer ends the
  // search.
  selector.Select("cell");
  EXPECT_EQ(selector.CurrentLocator(), &first);
  EXPECT_EQ(two->asked, 0) << "the first container holding it supplies it";
  platform::DestroyNow(&first.sceneObject());
  // Erased together with the object, or the map would still hand out a pointer to a destroyed
  // locator.
  one->locators.erase("cell");
  Step();
  // The same id now leads to the second container, so the maps are asked for again on a new Select
  // and the earlier answer is not reused.
  selector.Select("cell");
  EXPECT_EQ(selector.CurrentLocator(), &second);
}

}  // namespace
}  // namespace tv::ui::testing
