// The two immediate-mode debug messages and the screen rectangle they keep.
#include <gtest/gtest.h>

#include "framework/maths/gui_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/immediate_gui.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::Rect;
using platform::Vector3;

// Checks the layout of two GUI messages by reading back the draws that the engine's immediate GUI
// recorded. The fixture brings the engine up with a 1080 by 1920 portrait screen; a test then
// calls a static helper and inspects the kind, rectangle and style of the recorded draw. The
// message above an object also needs a projection from world to screen, which comes from an
// argument, an assignable static function or the scene's main camera.
class GuiHelperTest : public platform::testing::EngineFixture {
 protected:
  GuiHelperTest() {
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    // The sizes go into the config first, so that the restarted engine comes up with them.
    Restart();
  }
  platform::ImmediateGui& gui() { return platform::ImmediateGui::Of(engine()); }
};

TEST_F(GuiHelperTest, TheFullscreenMessageCoversTheScreenRectTakenAtFirstUse) {
  EXPECT_EQ(GuiHelper::screenRect(), Rect(0, 0, 1080, 1920));
  Device().Screen().SetResolution(1920, 1080);
  EXPECT_EQ(GuiHelper::screenRect(), Rect(0, 0, 1080, 1920));  // not updated afterwards
  GuiHelper::RenderGuiFullscreenMessage("Paused", 40);
  const auto draws = gui().Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].kind, platform::GuiDrawKind::Box);
  EXPECT_EQ(draws[0].position, Rect(0, 0, 1080, 1920));
  EXPECT_EQ(draws[0].content.text, "Paused");
  EXPECT_EQ(draws[0].style.fontSize, 40);
  EXPECT_EQ(draws[0].style.alignment, platform::TextAnchor::MiddleCenter);
  EXPECT_EQ(draws[0].style.normalTextColour, platform::Color::white);
  EXPECT_EQ(platform::Gui::skin().box.fontSize, 0);  // a copy was changed, not the skin
}

TEST_F(GuiHelperTest, TheMessageAboveAnObjectSitsOnItsScreenPoint) {
  GuiHelper::RenderGuiMessageAboveObject("hi", Vector3(1, 2, 3), [](Vector3 world) {
    EXPECT_EQ(world, Vector3(1, 2, 3));
    return Vector3(500, 300, 10);
  });
  // The box is 20 + 2 * 4 = 28 wide and centred on x = 500, so it starts at 486. Screen y counts
  // up from the bottom but the rectangle's y counts down from the top: the point at 300 becomes
  // 1620, where the 24-high box ends.
  const auto draws = gui().Draws();
  ASSERT_EQ(draws.size(), 1u);
  // The box style needs 20 by 16 for the text plus its padding of 4 all round.
  EXPECT_EQ(draws[0].position, Rect(486, 1920 - 300 - 24, 28, 24));
  EXPECT_EQ(draws[0].style.alignment, platform::TextAnchor::UpperLeft);
  EXPECT_EQ(draws[0].style.normalTextColour, platform::Color::white);
}

TEST_F(GuiHelperTest, WithoutAMainCameraTheMessageAboveAnObjectIsRefused) {
  EXPECT_THROW_KIND_MSG(GuiHelper::RenderGuiMessageAboveObject("hi", Vector3::zero), InvalidOperationException,
                        "A message above an object needs a main camera.");
  // The assigned function serves calls that pass no projection. The box is again 28 wide, so x is
  // 100 - 14 = 86.
  GuiHelper::mainCameraWorldToScreenPoint = [](Vector3) { return Vector3(100, 100, 1); };
  GuiHelper::RenderGuiMessageAboveObject("hi", Vector3::zero);
  ASSERT_EQ(gui().Draws().size(), 1u);
  EXPECT_EQ(gui().Draws()[0].position.x, 86);
}

TEST_F(GuiHelperTest, WithoutAProjectionTheSceneMainCameraPlacesTheMessage) {
  platform::SceneObject* object = platform::SceneObject::Create("Main Camera");
  object->set_tag("MainCamera");
  const platform::Camera& camera = *object->AddComponent<platform::Camera>();
  GuiHelper::RenderGuiMessageAboveObject("hi", Vector3(0, 0, 10));
  ASSERT_EQ(gui().Draws().size(), 1u);
  // The expected point is asked of the camera itself, so the test depends on no particular field
  // of view.
  const Vector3 point = camera.WorldToScreenPoint(Vector3(0, 0, 10));
  EXPECT_EQ(gui().Draws()[0].position.x, point.x - 14);
}

}  // namespace
}  // namespace tv::framework
