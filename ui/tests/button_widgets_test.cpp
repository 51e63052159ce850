// The button widget's press, hold and repeat timings, its looks, and the
// scene-object disabler's handles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/event_system.hpp"
#include "ui/widgets/scene_object_disabler.hpp"
#include "ui/widgets/tarvolin_button.hpp"

namespace tv::ui {
namespace {

constexpr double kDt = 1.0 / 64;  // exact in binary, so hold times add up exactly

class ButtonWidgetsTest : public platform::testing::EngineFixture {
 protected:
  ButtonWidgetsTest() {
    root = platform::SceneObject::Create("Button");
    on = platform::SceneObject::Create("Look_on", root->transform());
    off = platform::SceneObject::Create("Look_off", root->transform());
    down = platform::SceneObject::Create("Look_down", root->transform());
    button = root->AddComponent<TarvolinButton>();
    button->PressHasStarted += [this](bool v) { events.push_back({'S', v, hold}); };
    button->PressHasRepeated += [this](bool v) { events.push_back({'R', v, hold}); };
    button->PressHasEnded += [this](bool v) { events.push_back({'E', v, hold}); };
  }
  struct Fired {
    char kind;
    bool value;
    int hold;
  };
  // Pointer down in a frame's input phase: the press frame counts as held.
  void Press() {
    platform::PointerEventData data;
    Frame(kDt);
    hold = 1;
    button->OnPointerEnter(data);
    button->OnPointerDown(data);
  }
  void Hold(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++hold;
      Frame(kDt);
    }
  }
  void Release() {
    platform::PointerEventData data;
    button->OnPointerUp(data);
  }

  platform::SceneObject* root = nullptr;
  platform::SceneObject* on = nullptr;
  platform::SceneObject* off = nullptr;
  platform::SceneObject* down = nullptr;
  TarvolinButton* button = nullptr;
  std::vector<Fired> events;
  int hold = 0;
};

TEST_F(ButtonWidgetsTest, CollectsLooksByNameEnding) {
  ASSERT_EQ(button->onList().size(), 1u);
  EXPECT_EQ(button->onList()[0].get(), on);
  ASSERT_EQ(button->offList().size(), 1u);
  ASSERT_EQ(button->downList().size(), 1u);
}

TEST_F(ButtonWidgetsTest, HoldOfOneAndAHalfSecondsRepeatsAtTheSpeedingUpTimes) {
  Press();
  Hold(96 - 1);  // 1.5 s held
  Release();
  const double thresholds[] = {0.5, 0.75, 0.95, 1.125, 1.28, 1.4175};
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].kind, 'S');
  for (int i = 0; i < 6; ++i) {
    int expected = static_cast<int>(thresholds[i] / kDt) + 1;  // first frame strictly after
    EXPECT_EQ(events[1 + i].kind, 'R');
    EXPECT_EQ(events[1 + i].hold, expected) << "repeat " << i;
  }
  EXPECT_EQ(events[7].kind, 'E');
  EXPECT_TRUE(events[7].value);
}

TEST_F(ButtonWidgetsTest, ShortHoldGivesNoRepeatAndReleaseOffTheButtonEndsFalse) {
  Press();
  Hold(30);  // under 0.49 s
  platform::PointerEventData data;
  button->OnPointerExit(data);
  Release();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, 'S');
  EXPECT_TRUE(events[0].value);
  EXPECT_EQ(events[1].kind, 'E');
  EXPECT_FALSE(events[1].value);
}

TEST_F(ButtonWidgetsTest, DisablerHandlesKeepTheObjectInactiveUntilTheLastIsDisposed) {
  auto* object = platform::SceneObject::Create("Panel");
  auto* disabler = object->AddComponent<SceneObjectDisabler>();
  auto first = disabler->Disable();
  auto second = disabler->Disable();
  EXPECT_FALSE(object->IsActiveSelf());
  first->Dispose();
  EXPECT_FALSE(object->IsActiveSelf());
  EXPECT_TRUE(disabler->Disabled());
  second->Dispose();
  EXPECT_TRUE(object->IsActiveSelf());
  EXPECT_FALSE(disabler->Disabled());
  EXPECT_THROW(second->Dispose(), platform::InvalidOperationException);
  EXPECT_TRUE(object->IsActiveSelf());
}

}  // namespace
}  // namespace tv::ui
