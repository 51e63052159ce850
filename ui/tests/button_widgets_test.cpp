// The button widget driven by real touches through the toolkit's event system:
// hold and repeat timings on the stepped clock, focus pausing the hold, looks
// per state; the anti-button's frames; the scene-object disabler's handles.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/anti_button.hpp"
#include "ui/widgets/scene_object_disabler.hpp"
#include "ui/widgets/tarvolin_button.hpp"

namespace tv::ui {
namespace {

using platform::Vector2;

// No hold threshold of the repeat table falls within a thousandth of a second
// of a frame boundary at this step, so float rounding cannot move a repeat.
constexpr double kDt = 0.007;
// The boxes placed at {500, 500} span 300 to 700 on both axes, so this point is inside them,
// slightly off the centre.
constexpr Vector2 kOnButton{510, 505};
// Outside those boxes but still on the 1080 x 1920 screen set by the fixture.
constexpr Vector2 kOffButton{100, 1500};

// Sets up a screen of known size, an event system with its input module, and a canvas with a
// raycaster, so that a touch given to the engine's input reaches the widgets through the toolkit
// instead of by direct calls.
class ButtonWidgetsTest : public platform::testing::EngineFixture {
 protected:
  ButtonWidgetsTest() {
    // The screen size goes into the configuration before Restart, so that the engine comes up with
    // it. Objects are created after the restart.
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
    platform::SceneObject* events = platform::SceneObject::Create("EventSystem");
    events->AddComponent<platform::EventSystem>();
    events->AddComponent<platform::StandardInputModule>();
    platform::RectTransform& canvasRect = Rect("Canvas", nullptr);
    canvasRect.sceneObject().AddComponent<platform::Canvas>();
    canvasRect.sceneObject().AddComponent<platform::StandardRaycaster>();
    canvas = &canvasRect.sceneObject();
  }

  // A null parent makes a root object, which is how the canvas itself is built.
  platform::RectTransform& Rect(const char* name, platform::Transform* parent) {
    platform::SceneObject* o = parent ? platform::SceneObject::Create(name, *parent) : platform::SceneObject::Create(name);
    return *o->AddComponent<platform::RectTransform>();
  }
  // An image of 400 x 400 whose pivot is at the screen point.
  platform::SceneObject& Box(const char* name, platform::Transform& parent, Vector2 at) {
    platform::RectTransform& rt = Rect(name, &parent);
    // With both anchors on the parent's lower left corner, the anchored position counts from that
    // corner: from the screen's for a box on the canvas, from the parent box's for a nested one.
    rt.set_anchorMin({0, 0});
    rt.set_anchorMax({0, 0});
    rt.set_sizeDelta({400, 400});
    rt.set_anchoredPosition(at);
    rt.sceneObject().AddComponent<platform::Image>();
    return rt.sceneObject();
  }

  platform::SceneObject* canvas = nullptr;
};

// Adds one button with looks and logs its three press events, each stamped with the frame of the
// hold. The helpers Press, Hold, MoveTo and Release run the frames and keep that count, so
// expected times can be written as frame numbers.
class TarvolinButtonTest : public ButtonWidgetsTest {
 protected:
  // Equality lets whole logs be compared at once, and the stream operator makes a failed
  // comparison readable: a start with true in the first frame prints as S+@1.
  struct Fired {
    char kind;  // S start, R repeat, E end
    bool value;
    int frame;  // frames of hold when raised, the press frame being 1
    friend bool operator==(const Fired&, const Fired&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Fired& f) {
      return out << f.kind << (f.value ? "+" : "-") << "@" << f.frame;
    }
  };

  // The looks are created before the component is added, so they are there to be found whenever it
  // collects them. The closing frame lets the button settle before the first touch.
  TarvolinButtonTest() {
    root = &Box("Button", canvas->transform(), {500, 500});
    // Looks, one of them nested and one inactive: collection walks all of them.
    on = platform::SceneObject::Create("Look_on", root->transform());
    off = platform::SceneObject::Create("Look_off", root->transform());
    off->SetActive(false);
    platform::SceneObject* holder = platform::SceneObject::Create("Holder", root->transform());
    down = platform::SceneObject::Create("Look_down", holder->transform());
    plain = platform::SceneObject::Create("Look_downy", root->transform());
    button = root->AddComponent<TarvolinButton>();
    button->PressHasStarted += [this](bool v) { fired.push_back({'S', v, frame}); };
    button->PressHasRepeated += [this](bool v) { fired.push_back({'R', v, frame}); };
    button->PressHasEnded += [this](bool v) { fired.push_back({'E', v, frame}); };
    Frame(kDt);
  }

  void Press(Vector2 at = kOnButton) {
    engine().Input().TouchDown(0, at);
    // Set before the frame runs, because the handlers read it during that frame.
    frame = 1;
    Frame(kDt);
  }
  // Counts up before running each frame, so an event raised in a frame carries that frame's own
  // number.
  void Hold(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      Frame(kDt);
    }
  }
  // The move takes a frame of its own and is counted even when it leaves the button, so a test
  // that pauses the hold has to subtract such frames.
  void MoveTo(Vector2 at) {
    engine().Input().TouchMove(0, at);
    ++frame;
    Frame(kDt);
  }
  void Release() {
    engine().Input().TouchUp(0);
    ++frame;
    Frame(kDt);
  }
  // The first frame whose hold time passes `seconds`.
  static int FirstFrameAfter(double seconds) { return static_cast<int>(std::floor(seconds / kDt)) + 1; }

  platform::SceneObject* root = nullptr;
  platform::SceneObject* on = nullptr;
  platform::SceneObject* off = nullptr;
  platform::SceneObject* down = nullptr;
  platform::SceneObject* plain = nullptr;
  TarvolinButton* button = nullptr;
  std::vector<Fired> fired;
  int frame = 0;
};

TEST_F(TarvolinButtonTest, CollectsLooksByNameEndingIncludingNestedAndInactive) {
  ASSERT_EQ(button->onList().size(), 1u);
  EXPECT_EQ(button->onList()[0].get(), on);
  ASSERT_EQ(button->offList().size(), 1u);
  EXPECT_EQ(button->offList()[0].get(), off);
  ASSERT_EQ(button->downList().size(), 1u);
  EXPECT_EQ(button->downList()[0].get(), down) << "\"_downy\" does not end in \"_down\"";
}

// The gaps between repeats shrink: 0.5, then 0.25, 0.2, 0.175, 0.155 and 0.1375 s. The first
// repeat is due in frame 72, since 0.5 / 0.007 is 71.4, and the second in frame 108, since 0.75 /
// 0.007 is 107.1.
TEST_F(TarvolinButtonTest, HoldOfOneAndAHalfSecondsRepeatsAtTheSpeedingUpTimes) {
  Press();
  // 1.5 / 0.007 truncates to 214 frames, about 1.498 s. Press has already run the first, hence
  // frames - 1 below, and the release falls in frame 215.
  const int frames = static_cast<int>(1.5 / kDt);
  Hold(frames - 1);
  Release();
  std::vector<Fired> expected{{'S', true, 1}};
  for (double t : {0.5, 0.75, 0.95, 1.125, 1.28, 1.4175}) expected.push_back({'R', true, FirstFrameAfter(t)});
  expected.push_back({'E', true, frames + 1});
  EXPECT_EQ(fired, expected);
}

TEST_F(TarvolinButtonTest, LongFramesCountInFullWhateverTheTimeScaleAndRepeatAtMostOncePerFrame) {
  // If the hold used scaled time, a 0.3 s frame would count as 0.075 s and the four frames would
  // total 0.3 s, too little for any repeat.
  platform::Time::SetTimeScale(0.25f);
  engine().Input().TouchDown(0, kOnButton);
  frame = 1;
  Frame(0.3);  // the hold so far: 0.3 s, longer than the UI's capped frame
  for (int i = 0; i < 3; ++i) {
    ++frame;
    Frame(0.3);
  }
  // The time scale is static, so it is restored before the check.
  platform::Time::SetTimeScale(1);
  // 0.6 s passes 0.5; then 0.4 passes 0.25 and 0.45 passes 0.2, each repeat
  // leaving more than the next interval behind, still one per frame.
  EXPECT_EQ(fired, (std::vector<Fired>{{'S', true, 1}, {'R', true, 2}, {'R', true, 3}, {'R', true, 4}}));
}

TEST_F(TarvolinButtonTest, ShortHoldGivesNoRepeat) {
  Press();
  // At most 71 frames including the press, which is 0.497 s and just short of the first repeat at
  // 0.5 s.
  Hold(FirstFrameAfter(0.49) - 1);
  Release();
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0], (Fired{'S', true, 1}));
  EXPECT_EQ(fired[1].kind, 'E');
  EXPECT_TRUE(fired[1].value);
}

// Hold time gathered before leaving is kept, not reset: 58 frames (0.406 s) are counted before the
// pointer leaves, and the repeat comes once the remaining time has been spent back on the button.
TEST_F(TarvolinButtonTest, LeavingPausesTheHoldReturningResumesItAndReleasingOffEndsFalse) {
  Press();
  Hold(FirstFrameAfter(0.4) - 1);
  MoveTo(kOffButton);  // this frame's time no longer counts
  const int offAt = frame;
  Hold(100);
  EXPECT_EQ(fired.size(), 1u) << "no repeat while the pointer is off the button";
  MoveTo(kOnButton);
  // The pointer leaves in frame 59 and is back in frame 160, so 101 frames do not count. The
  // returning frame itself does.
  const int paused = frame - offAt;  // frames whose time did not count
  // Runs to frame 200, where 99 counted frames make 0.693 s: past the first repeat at 0.5 s but
  // short of the second at 0.75 s.
  Hold(40);
  ASSERT_EQ(fired.size(), 2u);
  // Frame 72 of an unbroken hold moves by the 101 paused frames to frame 173.
  EXPECT_EQ(fired[1], (Fired{'R', true, FirstFrameAfter(0.5) + paused}));
  MoveTo(kOffButton);
  Release();
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[2].kind, 'E');
  EXPECT_FALSE(fired[2].value) << "released off the button";
}

// Being non-interactable does not silence the press events: start, repeat and end still come, with
// false as their value. The click is what disappears.
TEST_F(TarvolinButtonTest, ANonInteractableButtonReportsEverythingFalseAndAClickNeedsInteractable) {
  int clicks = 0;
  button->onClick += [&] { ++clicks; };
  button->set_interactable(false);
  Press();
  // Press plus 72 frames gives 73, or 0.511 s, enough for exactly one repeat and so three events
  // in all.
  Hold(FirstFrameAfter(0.5));
  Release();
  ASSERT_EQ(fired.size(), 3u);
  for (const Fired& f : fired) EXPECT_FALSE(f.value) << f.kind;
  EXPECT_EQ(clicks, 0);

  fired.clear();
  button->set_interactable(true);
  engine().Input().Tap(kOnButton);
  // Several frames, so that both the down and the up of the tap are handled. The tap bypasses
  // Press and leaves frame stale, which is why just the values are checked below.
  Step(3, kDt);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_TRUE(fired[0].value);
  EXPECT_TRUE(fired[1].value);
}

TEST_F(TarvolinButtonTest, StopRepeatEndsThePressOnceAndANewPressNeedsANewDown) {
  Press();
  // Raises the end at once, without waiting for a frame, so it is still stamped with frame 1. The
  // second call finds no press to end and adds nothing.
  button->StopRepeat();
  button->StopRepeat();
  Hold(FirstFrameAfter(0.6));
  Release();
  ASSERT_EQ(fired.size(), 2u) << "no repeats after the stop, and the release ends nothing";
  EXPECT_EQ(fired[1], (Fired{'E', true, 1}));
}

TEST_F(TarvolinButtonTest, LooksFollowTheStates) {
  EXPECT_TRUE(on->IsActiveSelf());
  EXPECT_FALSE(off->IsActiveSelf());
  EXPECT_FALSE(down->IsActiveSelf());
  // While pressed, the down look replaces the on look; the two are not shown together.
  Press();
  EXPECT_FALSE(on->IsActiveSelf());
  EXPECT_FALSE(off->IsActiveSelf());
  EXPECT_TRUE(down->IsActiveSelf());
  Release();
  // Released over it: the button is now selected and interactable.
  EXPECT_TRUE(on->IsActiveSelf());
  EXPECT_FALSE(off->IsActiveSelf());
  EXPECT_FALSE(down->IsActiveSelf());
  // No frame is run after this call, so the looks must switch within the setter itself.
  button->set_interactable(false);
  EXPECT_FALSE(on->IsActiveSelf());
  EXPECT_TRUE(off->IsActiveSelf());
  EXPECT_FALSE(down->IsActiveSelf());
  EXPECT_TRUE(plain->IsActiveSelf()) << "objects outside the lists are left alone";
}

// The counterpart of the previous test: there the on look is hidden during a press because a down
// look takes its place, here there is none and hiding it would leave the button with no look at
// all.
TEST_F(ButtonWidgetsTest, AButtonWithoutDownLooksKeepsItsLookWhilePressed) {
  platform::SceneObject& root = Box("Button", canvas->transform(), {500, 500});
  platform::SceneObject* on = platform::SceneObject::Create("Look_on", root.transform());
  root.AddComponent<TarvolinButton>();
  Frame(kDt);
  engine().Input().TouchDown(0, kOnButton);
  Frame(kDt);
  EXPECT_TRUE(on->IsActiveSelf());
  engine().Input().TouchUp(0);
  Frame(kDt);
}

TEST_F(ButtonWidgetsTest, AntiButtonReportsPressesOutsideItselfInTheirOwnFrames) {
  platform::SceneObject& popup = Box("Popup", canvas->transform(), {500, 500});
  // Centred on the popup's lower left corner at {300, 300}, the child covers 100 to 500. The tap
  // at {150, 150} therefore hits the child but misses the popup's 300 to 700, and must still count
  // as inside.
  Box("Child", popup.transform(), {0, 0});
  auto* anti = popup.AddComponent<AntiButton>();
  std::vector<std::string> journal;
  // The frame number is logged with each report, so a report that came a frame late would fail the
  // comparison.
  anti->onPressedDown += [&] { journal.push_back("down@" + std::to_string(platform::Time::FrameCount())); };
  anti->onPressedUp += [&] { journal.push_back("up@" + std::to_string(platform::Time::FrameCount())); };
  Frame(kDt);

  // On the part of the child that sticks out past the popup's own rectangle.
  engine().Input().Tap({150, 150});
  Step(4, kDt);
  EXPECT_TRUE(journal.empty());

  engine().Input().TouchDown(0, kOffButton);
  Frame(kDt);
  // Read straight after the frame that handled the touch, so it is the number the handler should
  // have logged.
  const int downFrame = platform::Time::FrameCount();
  Step(2, kDt);
  engine().Input().TouchUp(0);
  Frame(kDt);
  const int upFrame = platform::Time::FrameCount();
  // One more frame before the check, so that a late or repeated report would end up in the
  // journal.
  Frame(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"down@" + std::to_string(downFrame), "up@" + std::to_string(upFrame)}));
}

// The release must not depend on anyone listening for the press: one tap outside gives exactly one
// up report.
TEST_F(ButtonWidgetsTest, AntiButtonWithoutDownListenersStillReportsTheRelease) {
  platform::SceneObject& popup = Box("Popup", canvas->transform(), {500, 500});
  auto* anti = popup.AddComponent<AntiButton>();
  int ups = 0;
  anti->onPressedUp += [&] { ++ups; };
  engine().Input().Tap(kOffButton);
  Step(4, kDt);
  EXPECT_EQ(ups, 1);
}

// Each Disable call gives a handle of its own, and the object returns when the last is disposed.
// With two handles, the first dispose changes nothing visible and the second reactivates the
// object.
TEST_F(ButtonWidgetsTest, DisablerHandlesKeepTheObjectInactiveUntilTheLastIsDisposed) {
  auto* object = platform::SceneObject::Create("Panel");
  auto* disabler = object->AddComponent<SceneObjectDisabler>();
  disabler->id = "shop";
  EXPECT_EQ(disabler->Id(), "shop");
  EXPECT_FALSE(disabler->Disabled());
  auto first = disabler->Disable();
  auto second = disabler->Disable();
  EXPECT_FALSE(object->IsActiveSelf());
  first->Dispose();
  EXPECT_FALSE(object->IsActiveSelf());
  EXPECT_TRUE(disabler->Disabled());
  second->Dispose();
  EXPECT_TRUE(object->IsActiveSelf());
  EXPECT_FALSE(disabler->Disabled());
  try {
    // The handle is already spent, so this must throw. FAIL returns from the test rather than
    // throwing, so the catch below sees just the exception from Dispose.
    second->Dispose();
    FAIL() << "a second dispose must fail";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Handle disposed twice");
  }
  EXPECT_TRUE(object->IsActiveSelf());

  // Active afterwards whatever it was before.
  object->SetActive(false);
  // The disabler does not restore the earlier state: the object was already inactive before this
  // handle, yet disposing it leaves the object active.
  auto third = disabler->Disable();
  third->Dispose();
  EXPECT_TRUE(object->IsActiveSelf());
}

}  // namespace
}  // namespace tv::ui
