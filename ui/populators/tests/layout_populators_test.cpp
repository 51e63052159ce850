// The layout populators: alignment, aspect mode and ratio and sorting order
// written from their nodes on the next polled frame, as authored while
// unassigned; set-up refused without the widget; the radial group left as it
// is; the resizable element driven in the UI manager's time, reporting its
// resizes to the node, never restarted by a refresh and let go at shutdown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/lifecycle.hpp"
#include "platform/engine/time.hpp"
#include "ui/populators/layout_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::Ref;

class LayoutPopulatorsTest : public PopulatorsFixture {
 protected:
  // Starts the engine before any test body or derived constructor runs; ResizableElementTest
  // relies on this when it makes its node and element.
  LayoutPopulatorsTest() { Start(); }

  platform::SceneObject& Object(const std::string& name) { return Child(canvas->sceneObject(), name); }
};

// One setting: how to assign and unset it on its node, and read it off the widget.
struct SettingCase {
  // Values are compared as text, so settings of different types fit one table. The functions
  // capture the test's locals by reference and must not outlive them.
  std::string name;
  std::function<void()> assign;
  std::function<void()> unset;
  std::function<std::string()> read;
  std::string authored;
  std::string assigned;
};

TEST_F(LayoutPopulatorsTest, SettingsFollowTheirNodeOnTheNextFrameAndShowTheAuthoredOnesWhileUnassigned) {
  auto row = Ready<UiDataStorageNodeLayoutGroup>("row");
  auto* group = Object("Row").AddComponent<platform::HorizontalLayoutGroup>();
  // Each authored value differs from the one assigned later, so a populator that did nothing, or
  // never went back, would be noticed.
  group->set_childAlignment(platform::TextAnchor::LowerRight);
  auto* p1 = group->sceneObject().AddComponent<UiLayoutGroupPopulator>();
  p1->layoutGroupData = row;
  p1->layoutGroup = Ref<platform::LayoutGroup>(group);

  auto picture = Ready<UiDataStorageNodeAspectRatioFitter>("picture");
  auto* fitter = Object("Picture").AddComponent<platform::AspectRatioFitter>();
  fitter->set_aspectMode(platform::AspectMode::HeightControlsWidth);
  fitter->set_aspectRatio(2);
  auto* p2 = fitter->sceneObject().AddComponent<UiAspectRatioFitterPopulator>();
  p2->aspectRatioFitterData = picture;
  p2->aspectRatioFitter = Ref<platform::AspectRatioFitter>(fitter);

  auto layer = Ready<UiDataStorageNodeSortingGroup>("layer");
  auto* sorting = Object("Layer").AddComponent<platform::SortingGroup>();
  sorting->set_sortingOrder(3);
  auto* p3 = sorting->sceneObject().AddComponent<UiSortingGroupPopulator>();
  p3->sortingGroupData = layer;
  p3->sortingGroup = Ref<platform::SortingGroup>(sorting);

  // Enums are compared by their number. Both sides of the ratio go through the same
  // std::to_string, and 2 and 0.5 are exact in a float, so the texts can match exactly.
  const std::vector<SettingCase> cases = {
      {"child alignment", [&] { row->childAlignment.SetValue(TextAnchor::MiddleCenter); },
       [&] { row->childAlignment.Unset(); },
       [&] { return std::to_string(static_cast<int>(group->childAlignment())); },
       std::to_string(static_cast<int>(platform::TextAnchor::LowerRight)),
       std::to_string(static_cast<int>(platform::TextAnchor::MiddleCenter))},
      {"aspect mode and ratio",
       [&] {
         // Mode and ratio share one case because one populator writes both, so both must have
         // arrived after the same single frame.
         picture->aspectMode.SetValue(AspectMode::FitInParent);
         picture->aspectRatio.SetValue(0.5f);
       },
       [&] {
         picture->aspectMode.Unset();
         picture->aspectRatio.Unset();
       },
       [&] { return std::to_string(static_cast<int>(fitter->aspectMode())) + " " + std::to_string(fitter->aspectRatio()); },
       std::to_string(static_cast<int>(platform::AspectMode::HeightControlsWidth)) + " " + std::to_string(2.0f),
       std::to_string(static_cast<int>(platform::AspectMode::FitInParent)) + " " + std::to_string(0.5f)},
      {"sorting order", [&] { layer->sortingOrder.SetValue(-7); }, [&] { layer->sortingOrder.Unset(); },
       [&] { return std::to_string(sorting->sortingOrder()); }, "3", "-7"},
  };

  // The populators keep the authored values at set-up, so this must run after the widgets are
  // configured and before anything is assigned.
  Step(2);
  for (const UiPopulator* p : std::vector<const UiPopulator*>{p1, p2, p3}) ASSERT_TRUE(p->WasSetup());
  for (const SettingCase& c : cases) {
    EXPECT_EQ(c.read(), c.authored) << c.name << ": unassigned";
    // Read once before a frame and once after. The first read must still give the old value, which
    // shows that these populators poll instead of observing the node.
    c.assign();
    EXPECT_EQ(c.read(), c.authored) << c.name << ": polled, so not before the next frame";
    Step(1);
    EXPECT_EQ(c.read(), c.assigned) << c.name << ": assigned";
    // Each case ends with its node unset, so nothing carries over into the next one.
    c.unset();
    Step(1);
    EXPECT_EQ(c.read(), c.authored) << c.name << ": unset";
  }
}

TEST_F(LayoutPopulatorsTest, SetupFailsWithoutTheWidgetOrTheNode) {
  // The first five populators have a node but no widget, and the last has a widget but no node.
  // Each lacks only that one thing, so it must be the cause of the failure.
  std::vector<UiPopulator*> failing;
  {
    auto* p = Object("Row").AddComponent<UiLayoutGroupPopulator>();
    p->layoutGroupData = Ready<UiDataStorageNodeLayoutGroup>("row");
    failing.push_back(p);
  }
  {
    auto* p = Object("Wheel").AddComponent<UiRadialLayoutGroupPopulator>();
    p->radialLayoutGroupData = Ready<UiDataStorageNodeRadialLayoutGroup>("wheel");
    failing.push_back(p);
  }
  {
    auto* p = Object("Drawer").AddComponent<UiResizableLayoutElementPopulator>();
    p->layoutElementData = Ready<UiDataStorageNodeResizableLayoutElement>("drawer");
    failing.push_back(p);
  }
  {
    auto* p = Object("Picture").AddComponent<UiAspectRatioFitterPopulator>();
    p->aspectRatioFitterData = Ready<UiDataStorageNodeAspectRatioFitter>("picture");
    failing.push_back(p);
  }
  {
    auto* p = Object("Layer").AddComponent<UiSortingGroupPopulator>();
    p->sortingGroupData = Ready<UiDataStorageNodeSortingGroup>("layer");
    failing.push_back(p);
  }
  {
    platform::SceneObject& o = Object("Nodeless");
    auto* p = o.AddComponent<UiSortingGroupPopulator>();
    // The widget sits on the populator's own object and is wired correctly, which leaves the
    // missing node as the only reason to refuse.
    p->sortingGroup = Ref<platform::SortingGroup>(o.AddComponent<platform::SortingGroup>());
    failing.push_back(p);
  }
  Step(2);
  for (const UiPopulator* p : failing) {
    EXPECT_FALSE(p->WasSetup()) << p->sceneObject().name();
    // A failed set-up also switches the component off, so it takes no further part in frames.
    EXPECT_FALSE(p->enabled()) << p->sceneObject().name();
  }
}

TEST_F(LayoutPopulatorsTest, RadialGroupIsBoundButLeftAsAuthored) {
  auto wheel = Ready<UiDataStorageNodeRadialLayoutGroup>("wheel");
  auto* radial = Object("Wheel").AddComponent<RadialLayoutGroup>();
  radial->angle = 180;
  radial->angleOffset = 15;
  auto* p = radial->sceneObject().AddComponent<UiRadialLayoutGroupPopulator>();
  p->radialLayoutGroupData = wheel;
  p->radialLayoutGroup = Ref<RadialLayoutGroup>(radial);
  // The node is given a rotation that matches neither widget value. If the populator passed it on,
  // angle or angleOffset would no longer be 180 and 15.
  wheel->rotation.SetValue(90);
  Step(3);
  EXPECT_TRUE(p->WasSetup());
  // Set-up succeeds and the node is held, so the unchanged angles are not just the result of a
  // populator that failed to start.
  EXPECT_EQ(p->Node(), wheel.get());
  EXPECT_FLOAT_EQ(radial->angle, 180);
  EXPECT_FLOAT_EQ(radial->angleOffset, 15);
}

class ResizableElementTest : public LayoutPopulatorsTest {
 protected:
  ResizableElementTest() {
    drawer = Ready<UiDataStorageNodeResizableLayoutElement>("drawer");
    element = Object("Drawer").AddComponent<ResizableLayoutElement>();
    // Expansion runs from 0 to 1, so at 2 per second a full resize takes 1 / 2 = 0.5 seconds.
    element->moveSpeed = 2;  // a full resize in half a second
    // Records each report in order. The handler captures this and writes to the fixture, so the
    // fixture must still exist whenever the node raises the event.
    drawer->ElementHasResized += [this](bool expanded) { resized.push_back(expanded); };
  }
  // Kept out of the constructor so that a test can first assign the node's value and see whether
  // set-up applies it.
  UiResizableLayoutElementPopulator& Bind() {
    auto* p = element->sceneObject().AddComponent<UiResizableLayoutElementPopulator>();
    p->layoutElementData = drawer;
    p->layoutElement = Ref<ResizableLayoutElement>(element);
    return *p;
  }

  platform::AssetRef<UiDataStorageNodeResizableLayoutElement> drawer;
  ResizableLayoutElement* element = nullptr;
  std::vector<bool> resized;
};

TEST_F(ResizableElementTest, ExpandsInUiTimeReportingItsResizeAndIsNotRestartedByRefreshes) {
  // Assigned before the populator exists, so the expansion has to be started by set-up or the
  // first refresh and not by a later change.
  drawer->expanded.SetValue(true);
  Bind();
  // Game time stands still; the UI's own time keeps running.
  platform::Time::SetTimeScale(0);
  Step(1);
  EXPECT_EQ(element->targetExpansion, 1) << "the node's value applied at set-up";
  // Long enough to be well on the way but short of the half second a full resize needs. With game
  // time stopped, any progress must come from the UI manager's time.
  Step(10);
  const float partway = element->expansion;
  EXPECT_GT(partway, 0.1f) << "moving in unscaled time";
  EXPECT_LT(partway, 1.0f);
  // The node counts as uncontracted from the moment the element leaves 0, while the resize event
  // waits until the movement is finished.
  EXPECT_EQ(drawer->CurrentState(), UiDataStorageNodeResizableLayoutElement::State::Uncontracted) << "resizing";
  EXPECT_TRUE(resized.empty());
  // The populator has refreshed on each of these frames with the same value. Had a refresh
  // restarted the resize, the expansion could not have kept growing past the earlier reading.
  Step(1);
  EXPECT_GT(element->expansion, partway) << "a refresh of the same value does not start again from 0";

  // Ample time to finish: the expansion stops exactly at 1 and is reported once, not once per
  // frame.
  Step(30);
  EXPECT_FLOAT_EQ(element->expansion, 1);
  EXPECT_EQ(resized, (std::vector<bool>{true}));
  EXPECT_EQ(drawer->CurrentState(), UiDataStorageNodeResizableLayoutElement::State::Uncontracted);
  Step(5);
  EXPECT_EQ(resized.size(), 1u) << "an element already in the node's state is left alone";

  // The way back works alike. One report of false is added, and the state becomes Contracted only
  // once the element is fully closed.
  drawer->expanded.SetValue(false);
  Step(40);
  EXPECT_FLOAT_EQ(element->expansion, 0);
  EXPECT_EQ(resized, (std::vector<bool>{true, false}));
  EXPECT_EQ(drawer->CurrentState(), UiDataStorageNodeResizableLayoutElement::State::Contracted);
  platform::Time::SetTimeScale(1);
}

TEST_F(ResizableElementTest, UnassignedLeavesTheElementAsAuthoredAndShutdownLetsItGo) {
  // No value is assigned to the node in this test, so the element must stay contracted as
  // authored.
  UiResizableLayoutElementPopulator& p = Bind();
  Step(5);
  ASSERT_TRUE(p.WasSetup());
  EXPECT_FALSE(element->Expanded());
  EXPECT_FLOAT_EQ(element->expansion, 0);
  EXPECT_FALSE(element->Active()) << "contracting a contracted element starts nothing";
  EXPECT_LE(resized.size(), 1u) << "at most the element's own settling at its start";
  // Drops any report made while the element was starting, so the final check counts only what
  // happens after the shutdown.
  resized.clear();

  // Destroys only the populator component; the element on the same object lives on. The reference
  // p must not be used from here on.
  platform::DestroyNow(&p);
  platform::Time::SetTimeScale(0);
  // Expanded directly, with the game time stopped. If the element were still driven in the UI's
  // time, the 40 frames would take it to 1.
  element->Expand();
  Step(40);
  EXPECT_FLOAT_EQ(element->expansion, 0) << "back on the engine's game time, which stands still";
  platform::Time::SetTimeScale(1);
  // With the scale back at 1 the same request completes, so the standstill before was due to the
  // stopped clock and not to an element left broken by the shutdown.
  Step(40);
  EXPECT_FLOAT_EQ(element->expansion, 1);
  EXPECT_TRUE(resized.empty()) << "the node hears nothing more";
}

}  // namespace
}  // namespace tv::ui::populators::testing
