// The demo panel: its three populators on their own, its canvas scaler, and the
// authored panel driven by a finger in the demo engine's scene.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/project_fixture.hpp"
#include "app/ui/demo_drive.hpp"
#include "app/ui/demo_populators.hpp"
#include "app/ui/demo_startup_initialiser.hpp"
#include "app/ui/workout_canvas_scaler.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/text.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/widgets/tarvolin_button.hpp"

namespace tv::app::testing {
namespace {

using platform::AssetRef;
using platform::Color;
using platform::DataObject;
using platform::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- the populators on their own ---------------------------------------------------

class DemoPopulatorsTest : public platform::testing::EngineFixture {
 protected:
  // Builds a node in memory, without an authored asset. The identifier matters to the text test,
  // where placeholders such as {state} are matched against it.
  template <class TNode>
  static AssetRef<TNode> MakeNode(const char* identifier) {
    AssetRef<TNode> node = DataObject::CreateInstance<TNode>();
    node->identifier = identifier;
    return node;
  }
};

// Invokes the button's events directly, without a finger, so that what is tested is the
// populator's wiring between button and node alone.
TEST_F(DemoPopulatorsTest, ButtonHandsClicksAndPressesToItsNodeAndFollowsPressEnabled) {
  auto node = MakeNode<ui::UiDataStorageNodeButton>("Start");
  std::vector<std::string> ran;
  node->pressedAction += [&] { ran.push_back("pressed"); };
  node->pressedDownAction += [&] { ran.push_back("down"); };
  node->pressedUpAction += [&] { ran.push_back("up"); };
  SceneObject* object = SceneObject::Create("Start");
  object->AddComponent<platform::RectTransform>();
  auto* button = object->AddComponent<ui::TarvolinButton>();
  auto* populator = object->AddComponent<DemoButtonPopulator>();
  populator->buttonData = node;
  populator->button = platform::Ref<platform::Button>(button);
  // The populator sets itself up during a frame, so its node and widget have to be assigned before
  // this step.
  Step();
  ASSERT_TRUE(populator->WasSetup());

  button->PressHasStarted.Invoke(true);
  button->PressHasEnded.Invoke(true);
  button->onClick.Invoke();
  // A press that started on a disabled button, or ended off it, is not the node's.
  button->PressHasStarted.Invoke(false);
  button->PressHasEnded.Invoke(false);
  // The order shows which event feeds which action: PressHasStarted gives down, PressHasEnded
  // gives up and onClick gives pressed. The two calls with false add nothing, so three entries
  // remain out of five calls.
  EXPECT_THAT(ran, ElementsAre("down", "up", "pressed"));

  EXPECT_TRUE(button->interactable()) << "unset, pressEnabled shows the button as authored";
  node->pressEnabled.SetValue(false);
  Step();
  EXPECT_FALSE(button->interactable());
  // Unset is a third state beside true and false: after false has disabled the button, clearing
  // the value brings the authored interactable state back.
  node->pressEnabled.Unset();
  Step();
  EXPECT_TRUE(button->interactable());

  // Destroyed, it leaves the button without its handlers.
  platform::DestroyNow(populator);
  // Emptied first, so that anything found below must have come from a handler that outlived the
  // populator.
  ran.clear();
  button->onClick.Invoke();
  button->PressHasStarted.Invoke(true);
  EXPECT_THAT(ran, IsEmpty());
}

// Covers the three stages of a text: no text on the node, a format with placeholders filled from
// other nodes, and a change in those nodes while the format stays the same.
TEST_F(DemoPopulatorsTest, TextShowsTheFormattedTextAndFollowsItsSources) {
  auto state = MakeNode<ui::UiDataStorageNodeRawText>("state");
  state->text.SetValue(std::string("Stopped"));
  auto presses = MakeNode<ui::UiDataStorageNodeNumberText>("presses");
  auto status = MakeNode<ui::UiDataStorageNodeRawText>("Status");
  // The placeholders in the format are resolved through this list by identifier: {state} takes the
  // raw text and {presses} the number's text.
  status->substitutionList = {platform::Ref<ui::UiDataStorageNode>(state.get()),
                              platform::Ref<ui::UiDataStorageNode>(presses.get())};
  SceneObject* object = SceneObject::Create("Status");
  object->AddComponent<platform::RectTransform>();
  auto* text = object->AddComponent<platform::Text>();
  text->set_text("as authored");
  auto* populator = object->AddComponent<DemoTextPopulator>();
  populator->textData = status;
  populator->text = platform::Ref<platform::Text>(text);

  Step();
  EXPECT_EQ(text->text(), "as authored") << "a node without text leaves the widget alone";
  status->text.SetValue(std::string("{state} ({presses})"));
  Step();
  // No number has been set on presses yet, and it is shown as 0.
  EXPECT_EQ(text->text(), "Stopped (0)");
  // The sources change, not the status node: the next polled frame shows it.
  state->text.SetValue(std::string("Running"));
  presses->SetNumber(1);
  Step();
  EXPECT_EQ(text->text(), "Running (1)");
}

// Walks one selector through five states and checks both the colour and the reports after each.
// The states without a look matter as much as the others, since they have to restore the authored
// colour rather than keep the previous one.
TEST_F(DemoPopulatorsTest, IndicatorShowsTheLookOfEachStateAndReportsEachChangeOnce) {
  auto selector = MakeNode<ui::UiDataStorageNodeSelectorGeneric>("Mode");
  selector->CurrentStateString("Off");
  std::vector<std::string> reported;
  selector->stateStartedAction += [&](const std::string& s) { reported.push_back("started " + s); };
  selector->stateCompleteAction += [&](const std::string& s) { reported.push_back("complete " + s); };
  SceneObject* object = SceneObject::Create("Indicator");
  object->AddComponent<platform::RectTransform>();
  auto* image = object->AddComponent<platform::Image>();
  const Color authored(0.5f, 0.5f, 0.5f, 1);
  const Color off(0.7f, 0.2f, 0.2f, 1), on(0.2f, 0.8f, 0.3f, 1);
  // Set before the first frame, because the populator can take the authored colour only from what
  // the image holds when it is set up.
  image->set_color(authored);
  auto* populator = object->AddComponent<DemoIndicatorPopulator>();
  populator->selectorData = selector;
  populator->graphic = platform::Ref<platform::Graphic>(image);
  populator->looks = {{"Off", off}, {"On", on}};

  struct Case {
    const char* state;
    Color shown;
  };
  const Case cases[] = {
      {"Off", off},
      {"On", on},
      // Matched by exact text: no look, so the authored colour.
      {"on", authored},
      {"Paused", authored},
      {"Off", off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    selector->CurrentStateString(c.state);
    // Drops whatever the assignment itself reported, so the list holds just what the following
    // frames add.
    reported.clear();
    // Three frames for a single change: a populator reporting per frame would leave more than one
    // started and complete pair. Going from "on" to "Paused" keeps the authored colour, yet still
    // has to report the new state.
    Step(3);
    EXPECT_EQ(image->color(), c.shown);
    EXPECT_THAT(reported, ElementsAre(std::string("started ") + c.state, std::string("complete ") + c.state))
        << "once per change, not per frame";
  }
}

// Builds six populators, two of each kind, each lacking its node or its widget. They have to
// switch themselves off during the frames without completing their setup, instead of failing on
// the null reference.
TEST_F(DemoPopulatorsTest, APopulatorMissingItsNodeOrItsWidgetDisablesItself) {
  auto button = MakeNode<ui::UiDataStorageNodeButton>("Start");
  auto text = MakeNode<ui::UiDataStorageNodeRawText>("Status");
  auto selector = MakeNode<ui::UiDataStorageNodeSelectorToggle>("Running");
  SceneObject* object = SceneObject::Create("Widgets");
  object->AddComponent<platform::RectTransform>();
  auto* widget = object->AddComponent<platform::Text>();
  std::vector<ui::UiPopulator*> populators;
  auto addButton = [&](bool withNode) {
    // Each populator gets a scene object of its own under the shared parent, so one disabling
    // itself cannot be mistaken for another, and the trace below can print the object's name.
    auto* p = SceneObject::Create("Button", object->transform())->AddComponent<DemoButtonPopulator>();
    if (withNode) p->buttonData = button;
    populators.push_back(p);
  };
  auto addText = [&](bool withNode, bool withWidget) {
    auto* p = SceneObject::Create("Text", object->transform())->AddComponent<DemoTextPopulator>();
    if (withNode) p->textData = text;
    if (withWidget) p->text = platform::Ref<platform::Text>(widget);
    populators.push_back(p);
  };
  auto addIndicator = [&](bool withNode, bool withWidget) {
    auto* p = SceneObject::Create("Indicator", object->transform())->AddComponent<DemoIndicatorPopulator>();
    if (withNode) p->selectorData = selector;
    if (withWidget) p->graphic = platform::Ref<platform::Graphic>(widget);
    populators.push_back(p);
  };
  addButton(false);
  addButton(true);  // no button
  addText(false, true);
  addText(true, false);
  addIndicator(false, true);
  addIndicator(true, false);
  Step(2);
  for (const ui::UiPopulator* p : populators) {
    SCOPED_TRACE(p->sceneObject().name());
    EXPECT_FALSE(p->enabled());
    EXPECT_FALSE(p->WasSetup());
  }
}

// ---- the physical-size scaler ------------------------------------------------------

class WorkoutCanvasScalerTest : public platform::testing::EngineFixture {};

// The expected factor is the width divided by 1080, times a growth that depends on the diagonal in
// inches. For 1080x1920 at 220 dpi the diagonal is about 2203 pixels, or 10 inches, giving 1 x
// 1.5; 2160x3840 at 220 dpi is 20 inches, giving 2 x 1.5 = 3, as the growth stops at 1.5.
TEST_F(WorkoutCanvasScalerTest, PhonesKeepTheReferenceScaleAndATabletGrowsItUpToHalfAgain) {
  struct Case {
    int width, height;
    float dpi;
    float factor;
  };
  const Case cases[] = {
      {1080, 1920, 420, 1},      // 5.2 inches: the reference phone
      {720, 1280, 420, 2.f / 3},  // 3.5 inches: below the curve, the width match alone
      {1080, 1920, 220, 1.5f},   // 10 inches
      {2160, 3840, 220, 3},      // 20 inches: the curve holds its last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.dpi << " dpi");
    platform::DeviceConfig device = Config().device;
    device.screen_width = c.width;
    device.screen_height = c.height;
    device.screen_dpi = c.dpi;
    device.orientation.reset();
    // The screen belongs to the device the engine is started with, so each case restarts it and
    // builds its canvas afterwards.
    Restart(device);
    SceneObject* o = SceneObject::Create("Canvas");
    o->AddComponent<platform::RectTransform>();
    auto* canvas = o->AddComponent<platform::Canvas>();
    auto* scaler = o->AddComponent<WorkoutCanvasScaler>();
    Frame();
    EXPECT_EQ(scaler->referenceResolution(), platform::Vector2(1080, 1920));
    // Compared with a tolerance because 720 / 1080 has no exact floating-point value.
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4);
  }
}

// ---- the authored panel ------------------------------------------------------------

// The repository's resources, the demo engine's scene, and a data folder of the test's own.
class DemoPanelTest : public ProjectFixture {
 protected:
  DemoPanelTest() : ProjectFixture("tv_demo_panel") {}

  void BootDemo() { Boot(DemoStartupInitialiser::kSceneName); }
  // Boots and waits for the demo panel; null when it did not open.
  DemoStartupInitialiser* OpenPanel() {
    // Returns null when the initialiser or its UI manager is absent after the first frame, or when
    // the wait runs out. The wait also covers InputBlocked, since callers put a finger down
    // straight after this and a touch during the block would not reach the button.
    BootDemo();
    Frame();
    auto* demo = SceneObject::FindFirstOfType<DemoStartupInitialiser>();
    if (demo == nullptr || demo->uiManager() == nullptr) return nullptr;
    if (!engine().RunUntil([&] { return demo->DemoPanel() != nullptr && !demo->uiManager()->InputBlocked(); }, 2.0))
      return nullptr;
    Frame();
    return demo;
  }

  // Finds a populator by the identifier of the node it is bound to, not by its scene object's
  // name, so renaming objects in the panel does not matter. Populators without a node are skipped,
  // the first match wins, and null means that none is bound.
  template <class TPopulator>
  static TPopulator* BoundTo(const std::string& identifier) {
    std::vector<TPopulator*> found;
    SceneObject::FindAllOfType(found);
    for (TPopulator* p : found) {
      if (p->Node() != nullptr && p->Node()->identifier == identifier) return p;
    }
    return nullptr;
  }

  static platform::Vector2 Centre(const platform::Component& widget) {
    // The cast is to a reference, so a widget without a RectTransform throws std::bad_cast here
    // instead of giving a wrong point.
    const auto& rect = dynamic_cast<const platform::RectTransform&>(widget.transform());
    platform::RectTransform::Corners corners;
    rect.GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so half their sum is the centre: (100,200) and
    // (300,400) give (200,300).
    return (platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]) +
            platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2])) *
           0.5f;
  }
};

// Follows one press through the whole chain: touch, button look, node, game state, and back out to
// the text and the indicator. It then taps again to undo the state and taps beside the button to
// show that position matters.
TEST_F(DemoPanelTest, AFingerOnStartPressesTheNodeAndTheWidgetsFollowTheGame) {
  if (!HasSources()) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  DemoStartupInitialiser* ui = OpenPanel();
  ASSERT_NE(ui, nullptr) << "the demo panel did not open";
  ASSERT_TRUE(ui->DemoGame().bound()) << ui->DemoGame().missing();
  EXPECT_THAT(ui->uiManager()->OpenPanelNames(), ElementsAre("uiscene_demo"));
  EXPECT_TRUE(ui->uiManager()->IsScreenOccluded()) << "the demo's top bar is an occluder";
  auto* start = BoundTo<DemoButtonPopulator>("Start");
  auto* status = BoundTo<DemoTextPopulator>("Status");
  auto* title = BoundTo<DemoTextPopulator>("Title");
  auto* indicator = BoundTo<DemoIndicatorPopulator>("Running");
  // Stops the test before the pointers are used, as BoundTo returns null for an identifier the
  // panel does not bind.
  ASSERT_TRUE(start && status && title && indicator);
  auto* button = dynamic_cast<ui::TarvolinButton*>(start->button.get());
  ASSERT_NE(button, nullptr);
  // These three size checks guard the indexing with [0] below and pin the panel to one object per
  // look.
  ASSERT_EQ(button->onList().size(), 1u);
  ASSERT_EQ(button->offList().size(), 1u);
  ASSERT_EQ(button->downList().size(), 1u);
  SceneObject& onLook = *button->onList()[0];
  SceneObject& downLook = *button->downList()[0];
  EXPECT_EQ(title->text->text(), "Workout with Ann!");
  EXPECT_EQ(status->text->text(), "Stopped (0)");
  // Remembered from the running panel rather than written as a constant, so the test does not
  // depend on the authored colours; later it is compared for both a difference and a return.
  const Color offLook = indicator->graphic->color();

  // Down on the button's centre: the pressed look.
  const platform::Vector2 centre = Centre(*button);
  // The finger is held down across two frames and lifted separately, which exposes the pressed
  // look; Tap, used further down, does not stop in between.
  engine().Input().TouchDown(0, centre);
  Step(2);
  EXPECT_TRUE(downLook.IsActiveSelf());
  EXPECT_FALSE(onLook.IsActiveSelf());
  EXPECT_EQ(ui->DemoGame().presses(), 0) << "a press counts when it is released over the button";
  engine().Input().TouchUp(0);
  Step(2);
  EXPECT_FALSE(downLook.IsActiveSelf());
  EXPECT_TRUE(onLook.IsActiveSelf());
  EXPECT_EQ(ui->DemoGame().presses(), 1);
  EXPECT_TRUE(ui->DemoGame().running());
  EXPECT_EQ(status->text->text(), "Running (1)");
  EXPECT_NE(indicator->graphic->color(), offLook);
  // What the last frame drew, as the main job reads it.
  const auto* canvases = platform::CanvasUpdateRegistry::Current();
  ASSERT_NE(canvases, nullptr);
  // Reads the text out of the canvas snapshot, not the widget, so a widget that was updated but
  // not redrawn would fail here.
  EXPECT_EQ(DemoPanelDrive::DrawnText(canvases->lastSnapshot(), *status->text), "Running (1)");

  // A second tap flips it back; a tap beside the button presses nothing.
  engine().Input().Tap(centre);
  Step(3);
  // 300 pixels to the right of the centre lies outside the button. The count therefore goes 1
  // after the first press, 2 after the tap, and stays 2 after this one.
  engine().Input().Tap(centre + platform::Vector2(300, 0));
  Step(3);
  EXPECT_EQ(ui->DemoGame().presses(), 2);
  EXPECT_FALSE(ui->DemoGame().running());
  EXPECT_EQ(status->text->text(), "Stopped (2)");
  EXPECT_EQ(indicator->graphic->color(), offLook);
  EXPECT_EQ(Log().Count(platform::LogType::Error), 0u);
}

// Checks the drive's timing and its printed line in three situations: finished before it was
// polled, run to the end, and switched off.
TEST_F(DemoPanelTest, TheDriveTapsOneSecondInAndReadsTheStatusTwoSecondsLater) {
  if (!HasSources()) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  BootDemo();
  DemoPanelDrive early;
  // Finish without a single Poll stands for a run that ends before the tap is due.
  early.Finish(engine());
  EXPECT_EQ(early.Line(), "ui demo: not run (the run ends before its tap)");
  EXPECT_FALSE(early.Failed()) << "a run too short for the tap is not a failed one";
  DemoPanelDrive drive;
  int frames = 0;
  // The cap of 240 frames leaves room beyond the 181 expected, so a drive that does not finish
  // ends in a failed assertion rather than an endless loop.
  for (; frames < 4 * 60 && !drive.Done(); ++frames) {
    drive.Poll(engine());
    Frame();
  }
  drive.Finish(engine());
  ASSERT_TRUE(drive.Done()) << drive.Line();
  EXPECT_FALSE(drive.Failed());
  EXPECT_EQ(drive.Line(),
            "ui demo: tap at (540,1220) -> Start pressed; Running Off -> On; status \"Stopped (0)\" -> \"Running (1)\"");
  // Sixty frames pass before the poll that taps, 120 more before the poll that reads, and that
  // last pass of the loop still steps one frame and adds one: 181.
  EXPECT_EQ(frames, 60 + 120 + 1) << "the tap before the frame at 1 s, the reading 120 frames on";

  // Switched off, it neither taps nor fails.
  DemoPanelDrive off("an input script plays the touches");
  for (int i = 0; i < 10; ++i) off.Poll(engine());
  EXPECT_EQ(off.Line(), "ui demo: off (an input script plays the touches)");
  EXPECT_FALSE(off.Failed());
  // A drive that is switched off does not become done, so a loop waiting on Done needs a limit of
  // its own, like the frame caps in these tests.
  EXPECT_FALSE(off.Done());
}

// The negative case of the drive: the button is disabled through its node, so the tap is made and
// the reading taken, but nothing in the game changes.
TEST_F(DemoPanelTest, ATapThatDoesNotReachTheNodeFailsTheDrive) {
  if (!HasSources()) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  DemoStartupInitialiser* ui = OpenPanel();
  ASSERT_NE(ui, nullptr) << "the demo panel did not open";
  // The node turns its button off: the finger lands, nothing is pressed.
  ui->DemoPanel()->FindDataStorageNode<ui::UiDataStorageNodeButton>("Start")->pressEnabled.SetValue(false);
  DemoPanelDrive drive;
  for (int frame = 0; frame < 4 * 60 && !drive.Done(); ++frame) {
    drive.Poll(engine());
    Frame();
  }
  // Done and Failed are separate answers: the drive has completed its reading, and that reading
  // shows the press did not arrive.
  ASSERT_TRUE(drive.Done()) << drive.Line();
  EXPECT_TRUE(drive.Failed());
  // Matches just the end of the line, which leaves the tap's coordinates out of the comparison.
  // State and status read the same before and after, as expected of a press that was not
  // delivered.
  EXPECT_THAT(drive.Line(), ::testing::EndsWith(
                                "-> Start not pressed; Running Off -> Off; status \"Stopped (0)\" -> \"Stopped (0)\""));
  // The JSON form has to carry the same verdict as Failed, for readers that do not parse the line.
  EXPECT_EQ(drive.Json()["ok"], false);
}

}  // namespace
}  // namespace tv::app::testing
