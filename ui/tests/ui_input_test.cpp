// Input blocking, the single-touch gate, the UI frame time, occlusion of the
// screen and its notifications, valid taps and the screen-space helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_object.hpp"
#include "platform/render/material.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/input/non_drawing_graphic.hpp"
#include "ui/input/occluder.hpp"
#include "ui/input/occlusion_notifications.hpp"
#include "ui/input/rect_transform_extensions.hpp"
#include "ui/input/standalone_input_module_extended.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/tests/ui_manager_fixture.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

class UiInputTest : public UiManagerFixture {
 protected:
  // Reads the enabled flag of each raycaster found under the scene's roots. The default panel
  // scene has a StandardRaycaster and a GraphicRaycaster on its root and the search matches both,
  // hence the two values that the blocker test expects.
  std::vector<bool> RaycastersOn(const UiManager::Panel& panel) {
    std::vector<bool> on;
    for (platform::SceneObject* root : panel.Scene->RootSceneObjectList()) {
      std::vector<platform::StandardRaycaster*> found;
      root->GetComponentsInChildren(found, true);
      for (auto* r : found) on.push_back(r->enabled());
    }
    return on;
  }
  // Each entry also records what IsScreenOccluded answers while the notification is being
  // delivered. The manager notifies before it changes that state, so "became" is heard with the
  // screen still clear and "stopped" with it still occluded.
  void ListenForOcclusion() {
    ui().Listen<ScreenHasBecomeOccludedByUiNotification>(&ui(), [&](const ScreenHasBecomeOccludedByUiNotification&) {
      journal.push_back(std::string("became, was ") + (ui().IsScreenOccluded() ? "occluded" : "clear"));
    });
    ui().Listen<ScreenHasStoppedBeingOccludedByUiNotification>(
        &ui(), [&](const ScreenHasStoppedBeingOccludedByUiNotification&) {
          journal.push_back(std::string("stopped, was ") + (ui().IsScreenOccluded() ? "occluded" : "clear"));
        });
  }
  // Finds the object by the name AddPanelScene writes, "Occluder" and the index, and not through
  // the panel, so it suits tests with a single panel scene loaded.
  Occluder& OccluderOf(const UiManager::Panel& panel, int index) {
    auto* o = platform::SceneObject::FindByName("Occluder" + std::to_string(index));
    EXPECT_NE(o, nullptr);
    (void)panel;
    return *o->GetComponent<Occluder>();
  }
};

// Blocks are counted, one for each BlockInput call, and the raycasters stay off while the count is
// above zero. With two handles, disposing the first leaves a count of 1 and nothing changes on
// screen; disposing the second brings it to 0 and turns the raycasters back on.
TEST_F(UiInputTest, BlockerTable) {
  Start();
  auto panel = Open("uiscene_test");
  ASSERT_TRUE(panel);
  Frame();
  ASSERT_THAT(RaycastersOn(*panel), ElementsAre(true, true));
  auto first = ui().BlockInput();
  EXPECT_THAT(RaycastersOn(*panel), ElementsAre(false, false));
  EXPECT_TRUE(ui().InputBlocked());
  auto second = ui().BlockInput();
  EXPECT_EQ(ui().BlockCount(), 2);
  first->Dispose();
  EXPECT_THAT(RaycastersOn(*panel), ElementsAre(false, false)) << "one block is still live";
  EXPECT_TRUE(ui().IsHandlingInput());
  EXPECT_TRUE(ui().IsHandlingInput(3)) << "a blocked interface handles every pointer";
  second->Dispose();
  EXPECT_THAT(RaycastersOn(*panel), ElementsAre(true, true));
  EXPECT_FALSE(ui().InputBlocked());
  EXPECT_FALSE(ui().IsHandlingInput(3));
  // Caught by hand because the message is checked as well as the type.
  try {
    second->Dispose();
    ADD_FAILURE() << "no error";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "DisableHandle has already been disposed");
  }
  EXPECT_EQ(ui().BlockCount(), 0) << "the second dispose changes nothing";
  // A handle dropped undisposed keeps the block, as the manager cannot tell it from a live one.
  ui().BlockInput().reset();
  EXPECT_TRUE(ui().InputBlocked());
}

// The first caller in a frame takes the touch and later ones are refused until the next frame. The
// UI frame time follows the real one up to a fifteenth of a second: a frame of 0.2 reports
// 0.0666667, one of 0.02 passes unchanged.
TEST_F(UiInputTest, SingleTouchOncePerFrameAndTheCappedFrameTime) {
  Start();
  EXPECT_TRUE(ui().AcquireSingleTouch());
  EXPECT_FALSE(ui().AcquireSingleTouch());
  EXPECT_FALSE(ui().AcquireSingleTouch());
  Frame();
  EXPECT_TRUE(ui().AcquireSingleTouch());
  Frame(0.2);
  EXPECT_NEAR(ui().DeltaTime(), 0.0666667f, 1e-6);
  Frame(0.02);
  EXPECT_FLOAT_EQ(ui().DeltaTime(), 0.02f);
}

// Walks one occluder through what makes it count: an active image, full alpha from its groups,
// full alpha in its material and a real overlap with the screen. The manager's answer changes with
// a frame, so each change is followed by one before the manager is asked, while the occluder
// itself is asked directly.
TEST_F(UiInputTest, OcclusionNotificationsAndTheirCases) {
  PanelScene s;
  s.occluders = {Rect(-100, -100, 300, 300)};  // over the lower left corner
  AddPanelScene(s);
  Start();
  // Comes after Start, which creates the manager, and before Open, so that the first notification
  // is heard.
  ListenForOcclusion();
  auto panel = Open("uiscene_test");
  ASSERT_TRUE(panel);
  Frame();
  EXPECT_THAT(journal, ElementsAre("init a", "init b", "became, was clear"));
  EXPECT_TRUE(ui().IsScreenOccluded());
  Rect area;
  ASSERT_TRUE(ui().GetOcclusionArea(area));
  // The area is not clipped to the screen: the parts left of and below the corner are still in it.
  EXPECT_EQ(area, Rect(-100, -100, 300, 300));
  journal.clear();
  Step(3);
  EXPECT_TRUE(journal.empty()) << "one notification per change";

  Occluder& occluder = OccluderOf(*panel, 0);
  // The image and the Occluder sit on the same object in this scene, so this switches off both.
  occluder.image->sceneObject().SetActive(false);
  Frame();
  EXPECT_THAT(journal, ElementsAre("stopped, was occluded"));
  EXPECT_FALSE(ui().IsScreenOccluded());
  occluder.image->sceneObject().SetActive(true);
  Frame();
  // Drops the notification of the occluder's return, so that the next check sees only what the
  // group causes.
  journal.clear();

  // A group at 0.99 makes it translucent: no occlusion.
  auto* group = occluder.sceneObject().AddComponent<platform::CanvasGroup>();
  // Close to opaque is not enough; the limit is exactly 1.
  group->set_alpha(0.99f);
  EXPECT_FLOAT_EQ(occluder.Alpha(), 0.99f);
  Frame();
  EXPECT_THAT(journal, ElementsAre("stopped, was occluded"));
  group->set_alpha(1);
  Frame();
  EXPECT_TRUE(ui().IsScreenOccluded());

  // The material's alpha property must be exactly 1.
  auto material = platform::AssetRef<platform::Material>(std::make_shared<platform::Material>());
  material->SetFloat("_Alpha", 0.5f);
  occluder.image->set_material(material);
  occluder.imageAlphaShaderProperty = "_Alpha";
  EXPECT_FALSE(occluder.GetOccludedArea(area));
  // The variable still held the rectangle read earlier, so this shows that a refused call resets
  // it to an empty one.
  EXPECT_EQ(area, Rect());
  material->SetFloat("_Alpha", 1);
  EXPECT_TRUE(occluder.GetOccludedArea(area));

  // Touching the screen's edge from outside is no overlap.
  auto* rect = occluder.image->rectTransform();
  // With anchors and pivot in the lower left corner, the 300 wide image now spans x from -300 to
  // 0. The occluder still reports its area, since it is opaque, but the area shares only an edge
  // with the screen.
  rect->set_anchoredPosition({-300, 0});
  EXPECT_TRUE(occluder.GetOccludedArea(area));
  EXPECT_FLOAT_EQ(area.xMax(), 0);
  Frame();
  EXPECT_FALSE(ui().IsScreenOccluded());
  EXPECT_FALSE(ui().IsRectangleOccluded(Rect(0, 0, 10, 10)));
  // This rectangle spans x from -1 to 9 and so overlaps the image by one pixel; the one above
  // starts at 0 and only touches it.
  EXPECT_TRUE(ui().IsRectangleOccluded(Rect(-1, 0, 10, 10)));
}

// The zero alpha sits on the parent, Faded, while the covering image and its Occluder have no
// group of their own. The group must be found through the ancestors, and it must count from the
// first frame, without any change of alpha at run time. Both the manager and the panel are asked.
TEST_F(UiInputTest, AnOccluderUnderATransparentGroupAtLoadIsNotOpaque) {
  // Written out by hand because AddPanelScene has no option for a group above an occluder.
  Files().Add("scenes/uiscene_faded.scene.json", R"({ "kind": "scene", "name": "uiscene_faded", "objects": [
      { "id": 1, "name": "Panel", "rect": {}, "components": [
          { "id": 2, "type": "UiPanel", "fields": { "dataStorage": { "ref": 3 }, "eventSystem": { "ref": 11 },
              "secondaryDataStorageList": [], "occluders": [{ "ref": 22 }], "canvases": [{ "ref": 6 }] } },
          { "id": 3, "type": "UiDataStorage", "fields": { "asset": { "asset": "ui/data/test_primary" } } },
          { "id": 6, "type": "Canvas" } ],
        "children": [
          { "id": 10, "name": "EventSystem", "components": [ { "id": 11, "type": "EventSystem" } ] },
          { "id": 20, "name": "Faded", "rect": {}, "components": [ { "id": 23, "type": "CanvasGroup", "fields": { "alpha": 0 } } ],
            "children": [ { "id": 24, "name": "Cover", "rect": { "sizeDelta": [5000, 5000] }, "components": [
                { "id": 21, "type": "Image" }, { "id": 22, "type": "Occluder", "fields": { "image": { "ref": 21 } } } ] } ] } ] } ] })");
  Start();
  auto panel = Open("uiscene_faded");
  ASSERT_TRUE(panel);
  Frame();
  EXPECT_FALSE(ui().IsScreenOccluded());
  Rect area;
  EXPECT_FALSE(panel->GetOcclusionArea(area));
}

// Presses and releases a finger at pairs of points and compares what the input module reports. A
// tap counts when both ends hit the same object or parts of the same button, and the object under
// the release is the one reported.
TEST_F(UiInputTest, ValidTapTable) {
  Start();
  auto* canvasObject = platform::SceneObject::Create("TapCanvas");
  auto& root = *canvasObject->AddComponent<platform::RectTransform>();
  canvasObject->AddComponent<platform::Canvas>();
  canvasObject->AddComponent<platform::StandardRaycaster>();
  // Anchors go to the parent's lower left corner and the pivot stays in the middle, so the
  // position given is the centre of the box, measured from that corner.
  auto box = [&](const char* name, platform::Transform& parent, Vector2 at, Vector2 size) -> platform::SceneObject& {
    platform::SceneObject* o = platform::SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(at);
    o->AddComponent<platform::Image>();
    return *o;
  };
  platform::SceneObject& button = box("Button", root, {200, 200}, {200, 100});
  button.AddComponent<platform::Button>();
  // The button spans (100..300, 150..250), its label (190..230, 200..220).
  box("Label", button.transform(), {110, 60}, {40, 20});
  box("Plain", root, {600, 600}, {100, 100});
  box("Other", root, {800, 600}, {100, 100});
  platform::SceneObject& hidden = box("Hidden", root, {600, 900}, {100, 100});
  // The tag is declared in the project file that the fixture writes. The object is hit like the
  // others, but its tag keeps the tap from being raised.
  hidden.set_tag("InvisibleUI");

  std::vector<std::string> taps;
  ui().InputModule()->validTapOnUiObjectEvent +=
      [&](const StandaloneInputModuleExtended::TouchedObjectInfo& info) {
        // The label has no button of its own and is still pressable, through the button above it.
        taps.push_back(info.touchedObject->name() + (info.IsPressable() ? " pressable" : ""));
      };
  struct Case {
    Vector2 down, up;
    const char* expected;  // null: nothing raised
  };
  const Case cases[] = {
      {{210, 210}, {280, 240}, "Button pressable"},  // label to background of the same button
      {{280, 240}, {210, 210}, "Label pressable"},   // and back: the release's object is reported
      {{610, 610}, {620, 620}, "Plain"},               // same plain image
      {{610, 610}, {810, 610}, nullptr},               // one plain image to another
      {{610, 910}, {620, 920}, nullptr},               // invisible
      {{10, 10}, {10, 10}, nullptr},                   // nothing hit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down.x);
    taps.clear();
    // Down, move and up each get a frame of their own, so the module meets them as separate steps.
    // The pointer number stays 0 throughout, which is why a record left over from one case would
    // show in the next.
    engine().Input().TouchDown(0, c.down);
    Frame();
    engine().Input().TouchMove(0, c.up);
    Frame();
    engine().Input().TouchUp(0);
    Frame();
    Frame();
    if (c.expected) {
      EXPECT_THAT(taps, ElementsAre(c.expected));
    } else {
      EXPECT_TRUE(taps.empty());
    }
    // The list is optional, so its presence is asserted before it is read.
    ASSERT_TRUE(ui().InputModule()->UiInteractionTouches().has_value());
    EXPECT_TRUE(ui().InputModule()->UiInteractionTouches()->empty()) << "the press record goes at its release";
  }
  // While a finger is on an interface object, the interface handles that pointer.
  engine().Input().TouchDown(1, {610, 610});
  Frame();
  EXPECT_TRUE(ui().IsHandlingInput(1));
  EXPECT_FALSE(ui().IsHandlingInput(2));
  engine().Input().TouchUp(1);
  Step(2);
}

// The cover stretches over its whole canvas through its anchors, and the hole takes the 100 by 100
// pixels at the lower left. A ray at (50, 50) falls in the hole and passes through, one at (150,
// 50) lies outside it and hits the cover.
TEST_F(UiInputTest, HolesLetTouchesThrough) {
  Start();
  auto* canvasObject = platform::SceneObject::Create("HoleCanvas");
  auto& root = *canvasObject->AddComponent<platform::RectTransform>();
  canvasObject->AddComponent<platform::Canvas>();
  platform::SceneObject* cover = platform::SceneObject::Create("Cover", root);
  auto* coverRect = cover->AddComponent<platform::RectTransform>();
  coverRect->set_anchorMin({0, 0});
  coverRect->set_anchorMax({1, 1});
  coverRect->set_sizeDelta({0, 0});
  auto* graphic = cover->AddComponent<NonDrawingGraphic>();
  platform::SceneObject* hole = platform::SceneObject::Create("Hole", root);
  auto* holeRect = hole->AddComponent<platform::RectTransform>();
  holeRect->set_anchorMin({0, 0});
  holeRect->set_anchorMax({0, 0});
  holeRect->set_pivot({0, 0});
  holeRect->set_sizeDelta({100, 100});
  EXPECT_TRUE(graphic->Raycast({50, 50}, nullptr));
  graphic->AddHole(holeRect);
  // Added a second time on purpose: the single RemoveHole below must leave no entry behind, or the
  // ray would still pass.
  graphic->AddHole(holeRect);
  EXPECT_FALSE(graphic->Raycast({50, 50}, nullptr));
  EXPECT_TRUE(graphic->Raycast({150, 50}, nullptr));
  graphic->RemoveHole(holeRect);
  EXPECT_TRUE(graphic->holeList.empty()) << "every occurrence goes";
  EXPECT_TRUE(graphic->Raycast({50, 50}, nullptr));
}

// The alignment names the part of the rectangle that lands on the target point. For a size of 100
// by 50 and the point (400, 300), TopRight puts the lower left corner at (300, 250) and Centre at
// (350, 275).
TEST_F(UiInputTest, ScreenPositionsAndRectangles) {
  Start();
  auto* canvasObject = platform::SceneObject::Create("PlaceCanvas");
  auto& root = *canvasObject->AddComponent<platform::RectTransform>();
  auto* canvas = canvasObject->AddComponent<platform::Canvas>();
  platform::SceneObject* o = platform::SceneObject::Create("Badge", root);
  auto* rt = o->AddComponent<platform::RectTransform>();
  rt->set_sizeDelta({100, 50});
  using Alignment = RectTransformExtensions::Alignment;
  struct Case {
    Alignment alignment;
    Vector2 lowerLeft;  // of the screen rectangle after placing at (400, 300)
  };
  const Case cases[] = {
      {Alignment::BottomLeft, {400, 300}}, {Alignment::TopLeft, {400, 250}},  {Alignment::TopRight, {300, 250}},
      {Alignment::BottomRight, {300, 300}}, {Alignment::Centre, {350, 275}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    RectTransformExtensions::SetScreenPosition(*rt, canvas, {400, 300}, c.alignment);
    const Rect r = RectTransformExtensions::GetScreenRectangle(*rt, canvas);
    EXPECT_NEAR(r.x, c.lowerLeft.x, 1e-3);
    EXPECT_NEAR(r.y, c.lowerLeft.y, 1e-3);
    EXPECT_NEAR(r.width, 100, 1e-3);
    // Reads back the target point for each alignment, although the rectangle itself lies elsewhere
    // each time.
    const Vector2 at = RectTransformExtensions::GetScreenPosition(*rt, canvas);
    EXPECT_NEAR(at.x, 400, 1e-3);
    EXPECT_NEAR(at.y, 300, 1e-3);
  }
  // A value outside the enumeration is refused with an error and does not fall back to some
  // default alignment.
  EXPECT_THROW(RectTransformExtensions::SetScreenPosition(*rt, canvas, {0, 0}, static_cast<Alignment>(7)),
               NotImplementedException);
  // The last argument is a place within the rectangle, from 0 to 1 on each axis, and is clamped: 2
  // becomes the right edge and -1 the lower edge.
  const Vector2 clamped = RectTransformExtensions::GetScreenPosition(*rt, canvas, {2, -1});
  const Rect r = RectTransformExtensions::GetScreenRectangle(*rt, canvas);
  EXPECT_NEAR(clamped.x, r.xMax(), 1e-3);
  EXPECT_NEAR(clamped.y, r.yMin(), 1e-3);

  // Sets position and size together. The right edge is then 10 + 300 = 310 and the top 20 + 40 =
  // 60, the two values looked for in the corners below.
  RectTransformExtensions::SetScreenRectangle(*rt, canvas, Rect(10, 20, 300, 40));
  const Rect placed = RectTransformExtensions::GetScreenRectangle(*rt, canvas);
  EXPECT_NEAR(placed.x, 10, 1e-3);
  EXPECT_NEAR(placed.y, 20, 1e-3);
  EXPECT_NEAR(placed.width, 300, 1e-3);
  EXPECT_NEAR(placed.height, 40, 1e-3);
  const auto corners = RectTransformExtensions::GetScreenCorners(*rt, canvas);
  EXPECT_NEAR(corners[1].y, 60, 1e-3) << "top left second";
  EXPECT_NEAR(corners[3].x, 310, 1e-3) << "bottom right last";
  EXPECT_EQ(RectTransformExtensions::GetWorldCamera(canvas), nullptr);
}

}  // namespace
// The parent is scaled by 2 and turned by 30 degrees, so a placement that ignored either the
// ancestors or the rectangle's own turn and scale would miss the point. World positions are
// compared with screen pixels directly, and the tolerance is wider than for plain rectangles.
TEST_F(UiInputTest, ScreenPlacementPutsThePivotOnThePointForTurnedAndScaledRects) {
  Start();
  auto* canvasObject = platform::SceneObject::Create("TurnCanvas");
  auto& root = *canvasObject->AddComponent<platform::RectTransform>();
  auto* canvas = canvasObject->AddComponent<platform::Canvas>();
  platform::SceneObject* holder = platform::SceneObject::Create("Holder", root);
  auto* parent = holder->AddComponent<platform::RectTransform>();
  parent->set_localScale({2, 2, 1});
  parent->set_localEulerAngles({0, 0, 30});
  struct Case {
    const char* name;
    float angle;
    Vector3 scale;
  };
  const Case cases[] = {
      {"turned", 80, {1, 1, 1}}, {"scaled", 0, {0.5f, 3, 1}}, {"turned and scaled", -45, {1.5f, 1.5f, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh object, so no placement from an earlier case carries over.
    platform::SceneObject* o = platform::SceneObject::Create(c.name, *parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->set_sizeDelta({100, 50});
    // Starts away from the parent's origin, so the old offset has to be replaced and not added to.
    rt->set_anchoredPosition({-70, 40});
    rt->set_localEulerAngles({0, 0, c.angle});
    rt->set_localScale(c.scale);
    RectTransformExtensions::SetScreenPosition(*rt, canvas, {400, 300});
    EXPECT_NEAR(rt->position().x, 400, 1e-2) << "the pivot is on the point";
    EXPECT_NEAR(rt->position().y, 300, 1e-2);
    const Vector2 at = RectTransformExtensions::GetScreenPosition(*rt, canvas);
    EXPECT_NEAR(at.x, 400, 1e-2);
    EXPECT_NEAR(at.y, 300, 1e-2);
    // The centre is 600 + 20 and 700 + 20. Only the position is checked for turned rectangles, not
    // the size.
    RectTransformExtensions::SetScreenRectangle(*rt, canvas, Rect(600, 700, 40, 40));
    EXPECT_NEAR(rt->position().x, 620, 1e-2) << "centred on the rectangle";
    EXPECT_NEAR(rt->position().y, 720, 1e-2);
  }
}

}  // namespace tv::ui::testing
