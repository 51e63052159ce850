// The toolkit core: rectangles laid out from anchors and kept through parent
// changes, world corners, screen conversion with and without a camera, canvas
// groups and their change callback, raycast order, pointer events to the
// nearest handler, and scene files with rect transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/pointer_query.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::platform::testing {

// Counts the toolkit's callbacks and records pointer events by name.
class Listener : public Behaviour, public IPointerDown, public IPointerUp, public IPointerClick,
                 public IPointerEnter, public IPointerExit, public IBeginDrag, public IDrag, public IEndDrag {
  TV_REFLECTABLE(Listener);

 public:
  Listener() = default;
  int rectChanges = 0, groupChanges = 0;
  // Borrowed from the test, which must keep the vector alive for as long as events can arrive.
  // While it is null, Note records nothing, so the counting tests can use a Listener without a
  // journal.
  std::vector<std::string>* journal = nullptr;
  void OnRectChanged() override { ++rectChanges; }
  void OnCanvasGroupChanged() override { ++groupChanges; }
  // Puts the handling object's name before the event, as in "Panel:down". An event that bubbled up
  // therefore shows who handled it, not which graphic was hit.
  void Note(const char* what) {
    if (journal) journal->push_back(sceneObject().name() + ":" + what);
  }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
};
// Registered under its short name so that a scene file can ask for it with "type": "Listener". The
// fixture still has to add it to the registry by hand.
TV_TYPE(tv::platform::testing::Listener, tv::platform::Behaviour, "Engine.Tests")
TV_TYPE_END

namespace {

// Kept as floats so that halves and corner comparisons need no casts; the fixture converts them to
// whole pixels for the device settings.
constexpr float kWidth = 1080, kHeight = 1920;

// Starts an engine with the render, toolkit and Listener types on a 1080 by 1920 screen, and
// offers helpers that build small hierarchies for the tests.
class ToolkitCoreTest : public EngineFixture {
 protected:
  // Restart comes last, after the types are registered and the screen size is set, so that the
  // engine the tests use starts from both.
  ToolkitCoreTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    r.Add<Listener>();
    Config().device.screen_width = static_cast<int>(kWidth);
    Config().device.screen_height = static_cast<int>(kHeight);
    Restart();
  }

  // Adding the component replaces the object's plain transform, so the returned reference is also
  // what transform() gives from then on. A null parent makes a root object.
  RectTransform& Rect(const char* name, Transform* parent = nullptr) {
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    return *o->AddComponent<RectTransform>();
  }
  // An overlay canvas with an event system and a raycaster.
  Canvas& OverlayCanvas(int sortingOrder = 0) {
    // The canvas, its rectangle and its raycaster share one object, so a test can reach the
    // raycaster through the canvas. A higher sorting order puts the canvas in front when raycasts
    // are ordered.
    RectTransform& root = Rect("Canvas");
    auto* canvas = root.sceneObject().AddComponent<Canvas>();
    canvas->set_sortingOrder(sortingOrder);
    root.sceneObject().AddComponent<StandardRaycaster>();
    return *canvas;
  }
  // The event system and its input module live on an object of their own, apart from any canvas.
  // Tests that raycast through EventSystem::current() or send touches call this first.
  void Events() {
    SceneObject* o = SceneObject::Create("EventSystem");
    o->AddComponent<EventSystem>();
    o->AddComponent<StandardInputModule>();
  }
  // An image of that size, its pivot at the given screen point.
  Image& Box(const char* name, Transform& parent, Vector2 at, Vector2 size) {
    // Both anchors sit at the parent's lower left corner, so the anchored position counts from
    // there; on a canvas that fills the screen it equals a screen point. The pivot stays at the
    // default centre: a box at (100, 200) of size (50, 80) spans 75 to 125 across and 160 to 240
    // up.
    RectTransform& rt = Rect(name, &parent);
    rt.set_anchorMin({0, 0});
    rt.set_anchorMax({0, 0});
    rt.set_sizeDelta(size);
    rt.set_anchoredPosition(at);
    return *rt.sceneObject().AddComponent<Image>();
  }
};

TEST_F(ToolkitCoreTest, LayoutFromAnchorsTableAndCornersInEngineOrder) {
  RectTransform& root = Rect("Root");
  root.set_sizeDelta({400, 200});
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    float x, y, width, height;  // the rectangle's lower left corner in the root's space
  };
  // The root spans -200 to 200 across and -100 to 100 up. For the top left case the anchor is at
  // (-200, 100) and the offset (10, -5) puts the pivot at (-190, 95). That pivot is the child's
  // own top left, so its lower left corner is 40 lower, at y 55.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, -50, -25, 100, 50},    // centred
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, -200, -100, 400, 200},               // stretched
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, -190, -95, 380, 190},             // inset
      {{0, 1}, {0, 1}, {0, 1}, {50, 40}, {10, -5}, -190, 55, 50, 40},                      // top left
      {{1, 0}, {1, 0}, {1, 0}, {30, 30}, {0, 0}, 170, -100, 30, 30},                       // bottom right
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 20}, -200, -80, 400, 60},                   // bottom bar
  };
  // Each case adds another child beside the earlier ones. They do not disturb each other, because
  // a rectangle here depends on its parent and not on its siblings.
  for (const Case& c : cases) {
    RectTransform& rt = Rect("Child", &root);
    rt.set_anchorMin(c.anchorMin);
    rt.set_anchorMax(c.anchorMax);
    rt.set_pivot(c.pivot);
    rt.set_sizeDelta(c.sizeDelta);
    rt.set_anchoredPosition(c.anchored);
    RectTransform::Corners corners;
    rt.GetWorldCorners(corners);
    SCOPED_TRACE(c.x);
    // Corners run from bottom left to top left, top right and bottom right. The root sits
    // unrotated at the origin with a centred pivot, so world coordinates match the root's own
    // space.
    EXPECT_FLOAT_EQ(corners[0].x, c.x);
    EXPECT_FLOAT_EQ(corners[0].y, c.y);
    EXPECT_FLOAT_EQ(corners[1].x, c.x);
    EXPECT_FLOAT_EQ(corners[1].y, c.y + c.height);
    EXPECT_FLOAT_EQ(corners[2].x, c.x + c.width);
    EXPECT_FLOAT_EQ(corners[2].y, c.y + c.height);
    EXPECT_FLOAT_EQ(corners[3].x, c.x + c.width);
    EXPECT_FLOAT_EQ(corners[3].y, c.y);
    // The position must read back as it was set, although the placed rectangle also depends on the
    // anchors and the parent's size.
    EXPECT_EQ(rt.anchoredPosition(), c.anchored);
  }
}

TEST_F(ToolkitCoreTest, ParentResizeKeepsAnchoredPositionsAndTellsTheSubtree) {
  RectTransform& root = Rect("Root");
  root.set_sizeDelta({400, 200});
  auto* rootListener = root.sceneObject().AddComponent<Listener>();
  RectTransform& corner = Rect("Corner", &root);
  corner.set_anchorMin({1, 1});
  corner.set_anchorMax({1, 1});
  corner.set_pivot({1, 1});
  corner.set_sizeDelta({20, 20});
  corner.set_anchoredPosition({-5, -5});
  RectTransform& label = Rect("Label", &corner);
  label.set_anchorMin({0, 0});
  label.set_anchorMax({1, 1});
  label.set_sizeDelta({0, 0});
  label.set_anchoredPosition({0, 0});
  auto* labelListener = label.sceneObject().AddComponent<Listener>();
  // Building the hierarchy may already have notified the listeners, so both counts restart here
  // and the later numbers belong to the root's resize alone.
  rootListener->rectChanges = labelListener->rectChanges = 0;

  root.set_sizeDelta({600, 300});
  RectTransform::Corners c;
  corner.GetWorldCorners(c);
  // The root now reaches 300 right and 150 up from its centre; the offset of -5 on each axis gives
  // 295 and 145.
  EXPECT_FLOAT_EQ(c[2].x, 295);  // top right stays 5 in from the grown corner
  EXPECT_FLOAT_EQ(c[2].y, 145);
  EXPECT_EQ(corner.anchoredPosition(), Vector2(-5, -5));
  label.GetWorldCorners(c);
  // Label is stretched over Corner with no size delta, so it has the same edges: the right edge at
  // 295 less the width of 20 gives 275.
  EXPECT_FLOAT_EQ(c[0].x, 275);
  EXPECT_FLOAT_EQ(c[2].y, 145);
  // One resize gives one notification per listener, even for Label, which is two levels down and
  // has moved without changing size.
  EXPECT_EQ(rootListener->rectChanges, 1);
  EXPECT_EQ(labelListener->rectChanges, 1);
  // A disabled behaviour hears nothing.
  labelListener->set_enabled(false);
  // Corner is Label's parent, so this resize would raise the count if the listener were still
  // enabled.
  corner.set_sizeDelta({30, 30});
  EXPECT_EQ(labelListener->rectChanges, 1);
  EXPECT_EQ(rootListener->rectChanges, 1) << "a child's change does not reach its parent";
}

TEST_F(ToolkitCoreTest, ScreenConversionOverlayAndThroughACamera) {
  Canvas& canvas = OverlayCanvas();
  // The cast holds because the helper replaced the plain transform with a RectTransform before the
  // canvas was added.
  auto& root = static_cast<RectTransform&>(canvas.transform());
  // The overlay canvas covers the screen: world space is screen space.
  RectTransform::Corners c;
  root.GetWorldCorners(c);
  EXPECT_FLOAT_EQ(c[0].x, 0);
  EXPECT_FLOAT_EQ(c[2].x, kWidth);
  EXPECT_FLOAT_EQ(c[2].y, kHeight);
  Image& box = Box("Box", root, {100, 200}, {50, 80});
  RectTransform& rt = *box.rectTransform();
  Vector2 local;
  // A null camera means that screen points are already world points. The result is measured from
  // the pivot: (110, 230) less (100, 200) is (10, 30).
  ASSERT_TRUE(RectGeometry::ScreenPointToLocalPointInRectangle(rt, {110, 230}, nullptr, local));
  EXPECT_FLOAT_EQ(local.x, 10);
  EXPECT_FLOAT_EQ(local.y, 30);
  EXPECT_TRUE(RectGeometry::RectangleContainsScreenPoint(rt, {76, 161}, nullptr));
  // The lower left corner itself counts as inside while the right edge at 125 does not, so two
  // boxes that share an edge never both claim a point on it.
  EXPECT_TRUE(RectGeometry::RectangleContainsScreenPoint(rt, {75, 160}, nullptr)) << "minimum edges are inside";
  EXPECT_FALSE(RectGeometry::RectangleContainsScreenPoint(rt, {125, 200}, nullptr)) << "maximum edges are outside";
  EXPECT_FALSE(RectGeometry::RectangleContainsScreenPoint(rt, {60, 200}, nullptr));

  // A world-space rectangle 10 units in front of a camera at the origin.
  SceneObject* eye = SceneObject::Create("Eye");
  // The camera keeps its default pose, looking along positive z, so the board at z 10 is straight
  // ahead and the middle of the screen maps to its centre.
  auto* camera = eye->AddComponent<Camera>();
  RectTransform& board = Rect("Board");
  board.set_sizeDelta({2, 2});
  board.set_localPosition({0, 0, 10});
  const Vector2 centre(kWidth / 2, kHeight / 2);
  ASSERT_TRUE(RectGeometry::ScreenPointToLocalPointInRectangle(board, centre, camera, local));
  // Compared with a tolerance because the point goes through the camera's projection, where
  // rounding can leave a small remainder.
  EXPECT_NEAR(local.x, 0, 1e-4);
  EXPECT_NEAR(local.y, 0, 1e-4);
  EXPECT_TRUE(RectGeometry::RectangleContainsScreenPoint(board, centre, camera));
  EXPECT_FALSE(RectGeometry::RectangleContainsScreenPoint(board, {0, 0}, camera));
  // The opposite direction: the board's centre in the world must land on the middle of the screen.
  const Vector2 screen = RectGeometry::WorldToScreenPoint(camera, {0, 0, 10});
  EXPECT_NEAR(screen.x, centre.x, 1e-3);
  EXPECT_NEAR(screen.y, centre.y, 1e-3);
  // Behind the camera there is nothing to meet.
  board.set_localPosition({0, 0, -10});
  // The same screen point hit the board a moment ago; only the board's side of the camera has
  // changed.
  EXPECT_FALSE(RectGeometry::RectangleContainsScreenPoint(board, centre, camera));
}

TEST_F(ToolkitCoreTest, CanvasGroupChainAndChangeCallback) {
  RectTransform& root = Rect("Root");
  auto* outer = root.sceneObject().AddComponent<CanvasGroup>();
  RectTransform& middle = Rect("Middle", &root);
  auto* inner = middle.sceneObject().AddComponent<CanvasGroup>();
  RectTransform& leaf = Rect("Leaf", &middle);
  auto* listener = leaf.sceneObject().AddComponent<Listener>();
  auto* rootListener = root.sceneObject().AddComponent<Listener>();
  // The outer change reaches both listeners and the inner one only the leaf's, which gives the
  // counts of 2 and 1 below.
  outer->set_alpha(0.5f);
  inner->set_alpha(0.5f);
  // Alphas multiply along the chain of groups: 0.5 times 0.5 is 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf.sceneObject()), 0.25f);
  EXPECT_EQ(listener->groupChanges, 2);
  EXPECT_EQ(rootListener->groupChanges, 1) << "only the group's own object and below hear it";
  // One group that lets raycasts through is enough to unblock everything below it, even though the
  // inner group still blocks.
  outer->set_blocksRaycasts(false);
  EXPECT_FALSE(CanvasGroup::BlocksRaycastsAt(leaf.sceneObject()));
  // The walk up now stops at the inner group, so the outer group's blocking flag and alpha both
  // drop out, leaving the inner alpha of 0.5.
  inner->set_ignoreParentGroups(true);
  EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(leaf.sceneObject()));
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf.sceneObject()), 0.5f);
  // Taken here because the flag changes above may have raised the count too; only the step made by
  // disabling is of interest.
  const int before = listener->groupChanges;
  inner->set_enabled(false);
  EXPECT_EQ(listener->groupChanges, before + 1) << "disabling a group is a change";
  // A disabled group is passed over together with its ignore flag, so the outer group's setting
  // reaches the leaf again.
  EXPECT_FALSE(CanvasGroup::BlocksRaycastsAt(leaf.sceneObject()));
}

TEST_F(ToolkitCoreTest, RaycastAllOrdersBySortOrderThenDepthAndSkipsWhatCannotBeHit) {
  Events();
  Canvas& low = OverlayCanvas(0);
  Canvas& high = OverlayCanvas(5);
  Box("Back", low.transform(), {500, 500}, {200, 200});
  Box("Front", low.transform(), {500, 500}, {100, 100});
  Box("Top", high.transform(), {500, 500}, {300, 300});
  // This box and the next three must each be missed for a different reason: not a raycast target,
  // disabled, inside a group that does not block, and too far away, as it spans 875 to 925.
  Box("NotATarget", high.transform(), {500, 500}, {50, 50}).set_raycastTarget(false);
  Box("Disabled", high.transform(), {500, 500}, {50, 50}).set_enabled(false);
  Image& grouped = Box("Grouped", high.transform(), {500, 500}, {50, 50});
  grouped.sceneObject().AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
  Box("Elsewhere", high.transform(), {900, 900}, {50, 50});

  PointerEventData data;
  data.position = {500, 500};
  std::vector<RaycastResult> results;
  EventSystem::current()->RaycastAll(data, results);
  std::vector<std::string> names;
  for (const auto& r : results) names.push_back(r.object()->name());
  // Top comes first because its canvas has sorting order 5 against 0. Within the lower canvas
  // Front precedes Back, since a later sibling is drawn over an earlier one.
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "Front", "Back"}));

  // A disabled raycaster's canvas is not asked.
  high.GetComponent<StandardRaycaster>()->set_enabled(false);
  // The result vector is reused on purpose: a size of 2 also shows that the call replaces the
  // earlier hits instead of adding to them.
  EventSystem::current()->RaycastAll(data, results);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].object()->name(), "Front");
}

TEST_F(ToolkitCoreTest, TouchesDispatchToTheNearestHandlerAndAnswerPointerOver) {
  Events();
  Canvas& canvas = OverlayCanvas();
  Image& panel = Box("Panel", canvas.transform(), {500, 500}, {400, 400});
  auto* handler = panel.sceneObject().AddComponent<Listener>();
  std::vector<std::string> journal;
  handler->journal = &journal;
  RectTransform& labelRect = Rect("Label", &panel.transform());
  labelRect.sceneObject().AddComponent<Image>();  // no handler of its own: events bubble to Panel

  // Input is only queued here; the frame that follows turns it into pointer events. Each step has
  // its own frame so that press, move and release are seen apart.
  engine().Input().TouchDown(0, {510, 505});
  Frame();
  // The argument is the touch's id: finger 0 is down over Panel, while finger 1 has never touched.
  EXPECT_TRUE(PointerOverInterface::IsPointerOverObject(0));
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(1));
  // Moves 50 pixels, enough to start a drag, yet stays inside Panel, which spans 300 to 700. The
  // begin and the first drag event arrive in the same frame.
  engine().Input().TouchMove(0, {560, 505});
  Frame();
  engine().Input().TouchUp(0);
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:begin", "Panel:drag", "Panel:up",
                                               "Panel:click", "Panel:end", "Panel:exit"}))
      << "a drag of the pressed object itself still ends in its click";
  // Once the finger has lifted, its id is no longer over anything, although the last position was
  // inside Panel.
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(0));

  // A tap without moving clicks.
  journal.clear();
  engine().Input().Tap({510, 505});
  // Several frames are run so that the whole tap, from enter to exit, has been delivered before
  // the journal is read.
  Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:click", "Panel:exit"}));

  // A button takes clicks on its children.
  auto* button = panel.sceneObject().AddComponent<Button>();
  int clicks = 0;
  // The handler captures the local counter by reference, so the button must not be clicked once
  // this test has returned.
  button->onClick += [&] { ++clicks; };
  engine().Input().Tap({510, 505});
  Step(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitCoreTest, SceneFilesCarryRectTransformsAndClonesKeepThem) {
  Files().Add("scenes/Ui.scene.json", R"({ "kind": "scene", "name": "Ui", "objects": [
      { "id": 1, "name": "Canvas", "rect": { "id": 2, "sizeDelta": [400, 200] },
        "children": [
          { "id": 3, "name": "Badge", "rect": { "id": 4, "anchorMin": [1, 1], "anchorMax": [1, 1],
              "pivot": [1, 1], "anchoredPosition": [-5, -6], "sizeDelta": [20, 30] },
            "transform": { "scale": [2, 2, 1] },
            "components": [ { "id": 5, "type": "Listener" } ] } ] } ] })");
  Boot();
  engine().GetScenes().Load("Ui");
  SceneObject* badge = SceneObject::FindByName("Badge");
  ASSERT_NE(badge, nullptr);
  // The "rect" entry must give the object a RectTransform in place of the plain transform; the
  // cast yields null if it did not.
  auto* rt = dynamic_cast<RectTransform*>(&badge->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchorMin(), Vector2(1, 1));
  EXPECT_EQ(rt->pivot(), Vector2(1, 1));
  EXPECT_EQ(rt->sizeDelta(), Vector2(20, 30));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-5, -6));
  EXPECT_EQ(rt->localScale(), Vector3(2, 2, 1));
  // The anchor is the canvas's top right corner at (200, 100), and the offset (-5, -6) leads to
  // (195, 94). The badge's own scale of 2 does not stretch that offset.
  EXPECT_FLOAT_EQ(rt->localPosition().x, 195);
  EXPECT_FLOAT_EQ(rt->localPosition().y, 94);

  // A clone keeps the layout.
  auto* copy = dynamic_cast<RectTransform*>(&Instantiate(*badge, badge->parent()->transform().parent())->transform());
  // The clone goes under the canvas's own parent and not under the canvas, so its layout values
  // must survive without the rectangle they were set against.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->anchoredPosition(), Vector2(-5, -6));
  EXPECT_EQ(copy->sizeDelta(), Vector2(20, 30));

  // Broken rect entries name their place.
  Files().Add("scenes/Bad.scene.json", R"({ "kind": "scene", "name": "Bad", "objects": [
      { "name": "Canvas", "rect": { "width": 3 } } ] })");
  // The load has to throw: reaching the next statement is recorded as a failure, and an exception
  // of another type is not caught here.
  try {
    engine().GetScenes().Load("Bad");
    ADD_FAILURE() << "the broken scene loaded";
  } catch (const JsonException& e) {
    // The message must name both the object and the entry, so that someone editing a scene file
    // can find the mistake.
    EXPECT_NE(std::string(e.what()).find("Canvas: rect"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tv::platform::testing
