// The headless immediate-mode GUI: the engine's GUI pass, the recorder, click
// injection, the enabled flag and text measuring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene_object.hpp"
#include "platform/render/immediate_gui.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform {
namespace {

// One journal for panels and phase hooks alike, so the order of its entries shows the order of the
// calls. It is static and outlives a test, which is why the fixture clears it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Panel : public Behaviour {
 public:
  bool value = false;
  bool disableButton = false;
  int presses = 0;

 protected:
  // Draws four controls in a fixed order. The tests index the recorded draws by it: 0 the box, 1
  // the button, 2 the toggle, 3 the label.
  void OnImmediateGui() override {
    Calls().push_back(sceneObject().name());
    Gui::Box(Rect(0, 0, 200, 100), "panel");
    if (disableButton) Gui::set_enabled(false);
    if (Gui::Button(Rect(10, 10, 80, 20), "press")) ++presses;
    // The enabled flag applies to the controls drawn after it, so it is put back here to keep the
    // toggle and label out of the button's state.
    Gui::set_enabled(true);
    // The toggle keeps no state of its own: it returns the new value, which must be stored and
    // passed in again on the next pass.
    value = Gui::Toggle(Rect(10, 40, 80, 20), value, "flag");
    Gui::Label(Rect(10, 70, 80, 16), "label");
  }
};

// Has no OnImmediateGui, so it must leave no trace in the journal.
class Quiet : public Behaviour {};

class ImmediateGuiTest : public testing::EngineFixture {
 protected:
  ImmediateGuiTest() { Calls().clear(); }
  ImmediateGui& gui() { return ImmediateGui::Of(engine()); }
};

TEST_F(ImmediateGuiTest, TheGuiPassCallsEnabledGuiBehavioursOncePerFrameAfterTheRenderHooks) {
  auto* a = SceneObject::Create("A")->AddComponent<Panel>();
  SceneObject::Create("Quiet")->AddComponent<Quiet>();
  auto* b = SceneObject::Create("B")->AddComponent<Panel>();
  // Added after the panels were created and still first in the journal: the phase decides the
  // order, not the registration.
  engine().AddPhaseHook(Phase::Render, [] { Calls().push_back("render hook"); });
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"render hook", "A", "B"}));
  // Two ways to silence a panel: disabling the component, and deactivating its object. Only B is
  // switched on again below, so A stays out of the last frame.
  b->set_enabled(false);
  a->sceneObject().SetActive(false);
  Calls().clear();
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"render hook"}));
  b->set_enabled(true);
  Calls().clear();
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"render hook", "B"}));
}

TEST_F(ImmediateGuiTest, EachPassIsRecordedInDrawingOrderWithTheSkinsStyles) {
  SceneObject::Create("A")->AddComponent<Panel>();
  Frame();
  Frame();
  const auto draws = gui().Draws();
  ASSERT_EQ(draws.size(), 4u);  // the latest pass only
  EXPECT_EQ(draws[0].kind, GuiDrawKind::Box);
  EXPECT_EQ(draws[0].style.name, "box");
  EXPECT_EQ(draws[0].content.text, "panel");
  EXPECT_EQ(draws[1].kind, GuiDrawKind::Button);
  EXPECT_EQ(draws[1].position, Rect(10, 10, 80, 20));
  EXPECT_EQ(draws[2].kind, GuiDrawKind::Toggle);
  EXPECT_EQ(draws[2].style.name, "toggle");
  EXPECT_EQ(draws[3].kind, GuiDrawKind::Label);
  EXPECT_EQ(draws[3].style.name, "label");
}

TEST_F(ImmediateGuiTest, AClickIsTakenOnceByTheEnabledControlUnderIt) {
  auto* panel = SceneObject::Create("A")->AddComponent<Panel>();
  Frame();
  // The button covers x 10 to 90 and y 10 to 30. The box behind it covers the point too but takes
  // no click. The click waits for the next pass, so it is injected before Frame.
  gui().InjectClick({20, 15});  // on the button
  Frame();
  EXPECT_EQ(panel->presses, 1);
  EXPECT_TRUE(gui().Draws()[1].clicked);
  Frame();
  EXPECT_EQ(panel->presses, 1);  // gone after its pass

  gui().InjectClick({20, 45});  // on the toggle
  Frame();
  EXPECT_TRUE(panel->value);
  EXPECT_FALSE(gui().Draws()[2].value);  // drawn with the value it had
  Frame();
  EXPECT_TRUE(panel->value);

  gui().InjectClick({500, 500});  // on nothing
  Frame();
  EXPECT_EQ(panel->presses, 1);

  // A disabled button is drawn, flagged, and takes no click.
  panel->disableButton = true;
  // The same point that counted as a press above; now the count must stay at 1.
  gui().InjectClick({20, 15});
  Frame();
  EXPECT_EQ(panel->presses, 1);
  EXPECT_FALSE(gui().Draws()[1].enabled);
  // The toggle is drawn after the flag was put back, so only the button is marked disabled.
  EXPECT_TRUE(gui().Draws()[2].enabled);
}

TEST_F(ImmediateGuiTest, ScreenClicksAreTurnedIntoGuiCoordinates) {
  Config().device.screen_width = 400;
  Config().device.screen_height = 300;
  // The changed screen size is taken up by the restart, so the panel is created after it.
  Restart();
  auto* panel = SceneObject::Create("A")->AddComponent<Panel>();
  // Screen points count y from the bottom, GUI points from the top: 300 - 285 = 15.
  EXPECT_EQ(gui().ScreenToGuiPoint({20, 285}), Vector2(20, 15));
  gui().InjectScreenClick({20, 285});
  Frame();
  EXPECT_EQ(panel->presses, 1);
}

TEST_F(ImmediateGuiTest, TextIsMeasuredByCodePointsAndLinesPlusThePadding) {
  const GuiSkin skin;
  EXPECT_EQ(skin.label.CalcSize("abcde"), Vector2(50, 16));
  EXPECT_EQ(skin.label.CalcSize("two\nlines!"), Vector2(60, 32));
  // The text is five bytes long, so counting bytes would give a width of 50.
  EXPECT_EQ(skin.label.CalcSize("\xC3\xA9t\xC3\xA9"), Vector2(30, 16));  // three code points
  // The button adds 12 across and 4 down to the text's 50 by 16. The box below, with no content at
  // all, measures its padding alone.
  EXPECT_EQ(skin.button.CalcSize("abcde"), Vector2(62, 20));
  EXPECT_EQ(skin.box.CalcSize(GuiContent::none), Vector2(8, 8));
  GuiStyle big = skin.label;
  big.fontSize = 32;
  // Twice the font size doubles both measures: 2 * 20 wide and 32 high.
  EXPECT_EQ(big.CalcSize("ab"), Vector2(40, 32));
  const GuiContent withImage("ab", "icon", Vector2(10, 40));
  // The image stands beside the text, so widths add up, 10 + 2 * 10, while the height is the
  // larger of 40 and 16.
  EXPECT_EQ(skin.label.CalcSize(withImage), Vector2(30, 40));
  EXPECT_TRUE(GuiContent::none.IsNone());
  EXPECT_FALSE(withImage.IsNone());
}

TEST_F(ImmediateGuiTest, AWarmGuiPassAllocatesNothing) {
  SceneObject::Create("A")->AddComponent<Panel>();
  Frame();
  Frame();
  // Each frame adds one entry, so 16 spare places cover the five measured frames. The space must
  // be reserved before the counting scope opens, or the journal's growth could be blamed on the
  // GUI.
  Calls().reserve(Calls().size() + 16);  // the panel's own journal
  testing::AllocationScope allocations;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(allocations.count(), 0u);
}

TEST(ImmediateGuiWithoutEngineTest, NothingIsDrawnAndNoClickReported) {
  EXPECT_FALSE(Gui::Button(Rect(0, 0, 10, 10), "x"));
  // Without an engine the toggle hands back the value it was given, so a caller that stores the
  // result loses nothing.
  EXPECT_TRUE(Gui::Toggle(Rect(0, 0, 10, 10), true, "x"));
  EXPECT_TRUE(Gui::enabled());
  EXPECT_EQ(Gui::skin().box.name, "box");
}

}  // namespace
}  // namespace tv::platform
