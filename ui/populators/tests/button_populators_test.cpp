// The pressable widgets' populators driven by real touches, the back key and
// the on-screen keyboard through the toolkit's event system on the stepped
// clock: the press, hold, swipe-guard and second-finger rules, the back key's
// reachability, the looks of the pressable state, the click animation, drags,
// the anti-button, the switch's knob, the link button and the text entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/clip_player.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/material.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/populators/button_anti_populator.hpp"
#include "ui/populators/button_populator.hpp"
#include "ui/populators/button_switch_populator.hpp"
#include "ui/populators/button_text_entry_populator.hpp"
#include "ui/populators/button_url_populator.hpp"
#include "ui/widgets/anti_button.hpp"
#include "ui/widgets/tarvolin_image.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::populators {

// Writes "update" to the journal in the per-frame phase, so a journal shows
// whether a hand-over came before or after it.
class FrameMarker : public platform::Behaviour {
  // Works together with the TV_TYPE block below and the Add call in the fixture's constructor;
  // MarkFrames adds the component to the canvas once the type is registered.
  TV_REFLECTABLE(FrameMarker);

 public:
  // Borrowed from the fixture, not owned. While it is null, Tick writes nothing, so the marker
  // stays silent until MarkFrames has set it.
  std::vector<std::string>* journal = nullptr;

 protected:
  void Tick() override {
    if (journal) journal->push_back("update");
  }
};
TV_TYPE(FrameMarker, platform::Behaviour, "Tarvolin.Tests")
TV_TYPE_END

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::AssetRef;
using platform::Color;
using platform::Vector2;
using Keyboard = platform::TouchScreenKeyboard;

// A Widget at its default place has its centre at (500, 500) and is 400 wide and high, so it
// covers 300 to 700 on both axes. This point lies 10 right of and 5 above the centre, well inside
// even after the 60-unit moves made below.
constexpr Vector2 kOnButton{510, 505};
// Outside the default widget on both axes, 100 being below 300 and 1500 above 700, yet still on
// the 1080 x 1920 screen.
constexpr Vector2 kOffButton{100, 1500};

// Builds the smallest scene in which a simulated touch can reach a widget. The tests then steer
// input, step frames and compare the journal, whose order is the order in which the node's actions
// fired.
class ButtonPopulatorsTest : public platform::testing::EngineFixture {
 protected:
  ButtonPopulatorsTest() {
    platform::TypeRegistry::Instance().Add<FrameMarker>();
    // The screen size is set before Restart, so the engine comes up with it. Points such as
    // kOffButton, at y = 1500, count on the tall screen.
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
    // The event system and its input module turn simulated touches into pointer events, and the
    // raycaster on the canvas finds the widget under each point. A scene lacking one of them would
    // deliver no press, and the tests that expect an empty journal would pass for the wrong
    // reason.
    platform::SceneObject* events = platform::SceneObject::Create("EventSystem");
    events->AddComponent<platform::EventSystem>();
    events->AddComponent<platform::StandardInputModule>();
    platform::RectTransform& canvasRect = Rect("Canvas", nullptr);
    canvasRect.sceneObject().AddComponent<platform::Canvas>();
    canvasRect.sceneObject().AddComponent<platform::StandardRaycaster>();
    canvas = &canvasRect.sceneObject();
  }

  // A null parent makes a root object, as for the canvas itself. The returned component belongs to
  // its scene object, so the reference is good only until that object is destroyed.
  platform::RectTransform& Rect(const char* name, platform::Transform* parent) {
    platform::SceneObject* o = parent ? platform::SceneObject::Create(name, *parent) : platform::SceneObject::Create(name);
    return *o->AddComponent<platform::RectTransform>();
  }
  // A 400 x 400 box whose centre is at the screen point.
  platform::RectTransform& Box(const char* name, platform::Transform& parent, Vector2 at) {
    platform::RectTransform& rt = Rect(name, &parent);
    // With both anchors in the parent's lower left corner, sizeDelta is the full size and
    // anchoredPosition counts from that corner. For a child of the canvas this lets `at` be
    // written as a screen point.
    rt.set_anchorMin({0, 0});
    rt.set_anchorMax({0, 0});
    rt.set_sizeDelta({400, 400});
    rt.set_anchoredPosition(at);
    return rt;
  }
  // An image with a toolkit button on it, and the populator over `node`.
  template <class TPopulator, class TNode>
  TPopulator& Widget(const AssetRef<TNode>& node, Vector2 at = {500, 500}) {
    platform::RectTransform& rt = Box("Button", canvas->transform(), at);
    platform::Image* image = rt.sceneObject().template AddComponent<platform::Image>();
    platform::Button* button = rt.sceneObject().template AddComponent<platform::Button>();
    button->targetGraphic = platform::Ref<platform::Graphic>(image);
    auto* populator = rt.sceneObject().template AddComponent<TPopulator>();
    populator->button = platform::Ref<platform::Button>(button);
    // The node may be null, as Register accepts that; the populator then stays unbound until a
    // node is registered or its field is set directly.
    populator->Register(node.get());
    return *populator;
  }

  // Makes a node whose actions all write to the journal. One press fires both pressedAction and
  // pressedActionWithData, so it leaves two entries: "pressed", then "with data" for a touch or
  // "no data" for the back key, which brings no pointer event.
  AssetRef<UiDataStorageNodeButton> ButtonNode() {
    auto node = platform::DataObject::CreateInstance<UiDataStorageNodeButton>();
    node->identifier = "button";
    node->pressedDownAction += [this] { Write("down"); };
    node->pressedUpAction += [this] { Write("up"); };
    node->pressedAction += [this] { Write("pressed"); };
    node->heldAction += [this] { Write("held"); };
    node->pressedActionWithData += [this](platform::PointerEventData* data) { Write(data ? "with data" : "no data"); };
    return node;
  }
  void Write(const std::string& entry) { journal.push_back(entry); }
  // Called after the set-up frame, so that a test's first marked frame is the one it steers
  // itself.
  void MarkFrames() {
    auto* marker = canvas->AddComponent<FrameMarker>();
    marker->journal = &journal;
  }

  platform::InputSim& In() { return engine().Input(); }
  // The touch goes down and up in separate frames, as both in one would blur the press with its
  // release. The third frame gives anything still pending after the click time to show in the
  // journal.
  void Tap(Vector2 at = kOnButton) {
    In().TouchDown(0, at);
    Frame();
    In().TouchUp(0);
    Frame();
    Frame();
  }
  // The cap of 200 frames makes input that does not finish end in a failed expectation instead of
  // a hang. The extra frame lets the effects of the last input event be handed on.
  void RunUntilIdle() {
    for (int i = 0; i < 200 && !In().Idle(); ++i) Frame();
    Frame();
  }

  platform::SceneObject* canvas = nullptr;
  std::vector<std::string> journal;
};

// ---- press, hold, guard, second finger ------------------------------------------------

TEST_F(ButtonPopulatorsTest, PressAndReleaseInPlaceHandOnLateInTheirFrames) {
  // The marker's "update" comes from the per-frame phase. Finding "down" after it shows that the
  // populator queues the event and hands it on later in the same frame, not straight from the
  // pointer handler.
  auto node = ButtonNode();
  auto& populator = Widget<UiButtonPopulator>(node);
  Frame();
  MarkFrames();
  journal.clear();

  In().TouchDown(0, kOnButton);
  Frame();
  EXPECT_THAT(journal, ElementsAre("update", "down"));
  EXPECT_TRUE(populator.clickStates.empty()) << "the frame's queue is emptied in the late phase";
  journal.clear();
  In().TouchUp(0);
  Frame();
  // No pointer-up reaches it without a panel's binding; the click presses.
  EXPECT_THAT(journal, ElementsAre("update", "pressed", "with data"));
  // A frame without input leaves just the marker's entry, so an event handed on once is not
  // repeated in the next frame.
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("update"));
}

TEST_F(ButtonPopulatorsTest, DisablingDropsWhatTheFrameQueued) {
  auto node = ButtonNode();
  auto& populator = Widget<UiButtonPopulator>(node);
  Frame();
  // The handlers are called directly, without a frame in between, so both states are still queued
  // when the component is disabled. Going through real touches would have run the late phase and
  // emptied the queue first.
  platform::PointerEventData press;
  populator.OnPointerDown(press);
  populator.OnPointerClick(press);
  populator.set_enabled(false);
  Frame();
  populator.set_enabled(true);  // the enable hands on at once: nothing is left to hand
  Frame();
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ButtonPopulatorsTest, APanelBoundPointerUpReachesTheNodeAndStopsTheHold) {
  auto node = ButtonNode();
  auto& populator = Widget<UiButtonPopulator>(node);
  // Half a second of hold against a full second of waiting below: a timer still running would have
  // added "held" to the journal.
  populator.holdDownDuration = 0.5f;
  Frame();
  In().TouchDown(0, kOnButton);
  Frame();
  // The direct call stands for the panel's binding. The simulated finger stays down for the rest
  // of the test, so it is this call, not a lifted touch, that ends the hold.
  platform::PointerEventData up;
  populator.OnPointerUp(up);
  Frame();
  RunFor(1.0);
  EXPECT_THAT(journal, ElementsAre("down", "up"));
}

TEST_F(ButtonPopulatorsTest, WithoutAPointerUpBindingAPressReleasedOffTheButtonStillHolds) {
  auto node = ButtonNode();
  auto& populator = Widget<UiButtonPopulator>(node);
  populator.holdDownDuration = 1.0f;
  Frame();
  In().TouchDown(0, kOnButton);
  Frame();
  // Moving off before lifting denies the toolkit a click, since press and release no longer fall
  // on the same widget. The hold timer is not told about either, and after a further 1.2 s it has
  // passed its 1 s.
  In().TouchMove(0, kOffButton);
  Frame();
  In().TouchUp(0);
  Frame();
  EXPECT_THAT(journal, ElementsAre("down")) << "released elsewhere: no click";
  RunFor(1.2);
  EXPECT_THAT(journal, ElementsAre("down", "held")) << "the hold timer kept running";
}

TEST_F(ButtonPopulatorsTest, HoldRuleByDurationAndRelease) {
  struct Case {
    const char* name;
    float populatorDuration;
    float nodeDuration;  // < 0: unassigned
    double releaseAfter;
    std::vector<std::string> expected;
  };
  // A press ends either as a hold or as a click, not both: the first row is released after "held"
  // and gets no "pressed". A duration of 0 turns holding off and does not mean an instant hold, as
  // the third row shows by waiting 2 s.
  const std::vector<Case> cases = {
      {"held at 1 s, released at 1.2 s", 1.0f, -1, 1.2, {"down", "held"}},
      {"released before the hold", 1.0f, -1, 0.5, {"down", "pressed", "with data"}},
      {"no hold duration never holds", 0.0f, -1, 2.0, {"down", "pressed", "with data"}},
      {"the node's duration wins", 5.0f, 0.25f, 0.5, {"down", "held"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = ButtonNode();
    // Assigned only where the row gives a duration, since an unassigned value is what lets the
    // populator's own duration count. In the last row 0.25 s replaces 5 s, so the release at 0.5 s
    // finds the hold already reported; with 5 s it would have been a click.
    if (c.nodeDuration >= 0) node->holdDuration.SetValue(c.nodeDuration);
    // heldAt stays at -1 when no hold is reported, and that skips the timing check below.
    float downAt = 0, heldAt = -1;
    node->pressedDownAction += [&] { downAt = platform::Time::TimeSinceStart(); };
    node->heldAction += [&] { heldAt = platform::Time::TimeSinceStart(); };
    auto& populator = Widget<UiButtonPopulator>(node);
    populator.holdDownDuration = c.populatorDuration;
    Frame();
    journal.clear();
    In().TouchDown(0, kOnButton);
    Frame();
    // Half a frame is taken off so that, when the wait is a whole number of frames, rounding in
    // the summed frame times does not decide whether one more frame runs before the release.
    RunFor(c.releaseAfter - kFrame / 2);
    In().TouchUp(0);
    Frame();
    Frame();
    EXPECT_EQ(journal, c.expected);
    if (heldAt >= 0) {
      const float hold = c.nodeDuration >= 0 ? c.nodeDuration : c.populatorDuration;
      // The timer is looked at once per frame, so the report may come up to one frame late but not
      // early. For the 0.25 s row the gap must lie between 0.25 s and 0.25 s plus one frame; 1e-4
      // absorbs float rounding.
      EXPECT_GE(heldAt - downAt, hold - 1e-4f);
      EXPECT_LT(heldAt - downAt, hold + kFrame + 1e-4f);
    }
    // The next row puts its button in the same place, so this one has to go first or both would
    // lie under the touch.
    platform::DestroyNow(&populator.sceneObject());
  }
}

TEST_F(ButtonPopulatorsTest, AccidentalSwipeGuardByDistanceAndTime) {
  struct Case {
    const char* name;
    bool guard;
    float distance;
    double seconds;
    bool pressed;
  };
  // The rows change one thing at a time: the first two share the distance of 40 and differ in
  // time, the first and third share 0.1 s and differ in distance, and the last repeats the first
  // with the guard off. Both a long enough way and a short enough time are needed to make a swipe.
  const std::vector<Case> cases = {
      {"40 units in 0.1 s is a swipe", true, 40, 0.1, false},
      {"40 units over 0.5 s is a slow drag, a click", true, 40, 0.5, true},
      {"5 units in 0.1 s stays a click", true, 5, 0.1, true},
      {"without the guard a swipe clicks", false, 40, 0.1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = ButtonNode();
    auto& populator = Widget<UiButtonPopulator>(node);
    populator.preventAccidentalSwipeTouch = c.guard;
    Frame();
    journal.clear();
    // The swipe ends at most at x = 510 + 40 = 550, still inside the button's right edge at 700.
    // The toolkit therefore sees a click every time, and only the guard can hold it back.
    In().Swipe(kOnButton, kOnButton + Vector2(c.distance, 0), c.seconds);
    RunUntilIdle();
    if (c.pressed) {
      EXPECT_THAT(journal, ElementsAre("down", "pressed", "with data"));
    } else {
      // "down" is reported even for a swipe, because it is handed on in the frame of the touch,
      // before any movement is known. Just the press is withheld.
      EXPECT_THAT(journal, ElementsAre("down"));
    }
    platform::DestroyNow(&populator.sceneObject());
  }
}

TEST_F(ButtonPopulatorsTest, ASecondFingerCancelsThePressUntilEveryFingerIsLifted) {
  for (bool cancels : {true, false}) {
    SCOPED_TRACE(cancels ? "cancelling" : "not cancelling");
    auto node = ButtonNode();
    auto& populator = Widget<UiButtonPopulator>(node);
    populator.multiTouchCancelsButtonInteraction = cancels;
    Frame();
    journal.clear();
    In().TouchDown(0, kOnButton);
    Frame();
    // The second finger lands outside the button, so it counts by its presence alone. Finger 0 is
    // then lifted first, in place, which without cancelling is an ordinary click.
    In().TouchDown(1, kOffButton);
    Frame();
    In().TouchUp(0);
    Frame();
    In().TouchUp(1);
    Frame();
    Frame();
    if (cancels) {
      // Both flags must be back to false once the last finger is up; a cancel flag left standing
      // would swallow the Tap that follows.
      EXPECT_TRUE(populator.hasBeenTouchedDown == false && populator.cancelButtonInteractionsAfterTouchedDown == false);
      EXPECT_THAT(journal, ElementsAre("down"));
    } else {
      EXPECT_THAT(journal, ElementsAre("down", "pressed", "with data"));
    }
    journal.clear();
    Tap();
    EXPECT_THAT(journal, ElementsAre("down", "pressed", "with data")) << "lifting every finger re-arms it";
    platform::DestroyNow(&populator.sceneObject());
  }
}

TEST_F(ButtonPopulatorsTest, AQueuedStateOutsideTheThreeIsAnOutOfRangeError) {
  auto node = ButtonNode();
  auto& populator = Widget<UiButtonPopulator>(node);
  Frame();
  // Announced before the frame that raises it. The exception comes out of the late hand-over, so
  // it is found among the reported exceptions and is not thrown at the test.
  ExpectException("We do not know how to handle the passed element: 7");
  // Pushed straight into the queue, because the pointer handlers offer no way to queue a value
  // outside the enumeration.
  populator.clickStates.push_back(static_cast<UiButtonPopulator::ClickState>(7));
  Frame();
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  EXPECT_THAT(ReportedExceptions()[0], ::testing::HasSubstr("We do not know how to handle the passed element: 7"));
  // The failing frame's queue is still emptied: the next frames are quiet and presses work.
  Frame();
  EXPECT_EQ(ReportedExceptions().size(), 1u);
  Tap();
  EXPECT_THAT(journal, ElementsAre("down", "pressed", "with data"));
}

// ---- back key -------------------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, BackKeyPressesByModeAndReachability) {
  using Mode = UiDataStorageNodeButton::BackButtonMode;
  struct Case {
    const char* name;
    Mode mode;
    bool covered;
    std::vector<std::string> key;
    std::vector<std::string> tap;
  };
  // The back key plays a whole press by itself: "down" when the key goes down, the rest when it
  // comes up. Unlike a touch it also gives "up", which a touch reports only through a panel's
  // binding.
  const std::vector<std::string> pressed = {"down", "up", "pressed", "no data"};
  const std::vector<std::string> tapped = {"down", "pressed", "with data"};
  // `key` is what the back key must write and `tap` what a touch on the same button must write
  // afterwards. Together they show that Back adds the key to the pointer, whereas BackOnly
  // replaces the pointer.
  const std::vector<Case> cases = {
      {"no back mode ignores the key", Mode::None, false, {}, tapped},
      {"back presses a reachable button", Mode::Back, false, pressed, tapped},
      {"back ignores a button under other UI", Mode::Back, true, {}, {}},
      {"back only ignores the pointer", Mode::BackOnly, false, pressed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = ButtonNode();
    node->backButtonMode = c.mode;
    auto& populator = Widget<UiButtonPopulator>(node);
    platform::SceneObject* cover = nullptr;
    if (c.covered) {
      // Created after the button and in the same place, so it is drawn on top and its image
      // catches the raycast. That blocks the touch and the back key alike, which is why the
      // covered row expects nothing from either.
      cover = &Box("Cover", canvas->transform(), {500, 500}).sceneObject();
      cover->AddComponent<platform::Image>();
    }
    Frame();
    journal.clear();
    In().Key(platform::Key::Back, true);
    Frame();
    In().Key(platform::Key::Back, false);
    Frame();
    EXPECT_EQ(journal, c.key);
    journal.clear();
    Tap();
    EXPECT_EQ(journal, c.tap);
    // Both objects must go: a cover left behind would hide the button of the next row.
    platform::DestroyNow(&populator.sceneObject());
    if (cover) platform::DestroyNow(cover);
  }
}

TEST_F(ButtonPopulatorsTest, TheBackKeyLeavesTheToolkitButtonAsItWas) {
  auto node = ButtonNode();
  node->backButtonMode = UiDataStorageNodeButton::BackButtonMode::Back;
  auto& populator = Widget<UiButtonPopulator>(node);
  Frame();
  In().Key(platform::Key::Back, true);
  Frame();
  // After the key has gone down, only "down" may be there; the press itself waits for the key to
  // come up, as a touch waits for its release.
  EXPECT_THAT(journal, ElementsAre("down"));
  // The reachability test only looks for the handler: nothing was pressed or selected.
  EXPECT_EQ(populator.button->currentSelectionState(), platform::SelectionState::Normal);
  EXPECT_TRUE(populator.clickStates.empty());
  In().Key(platform::Key::Back, false);
  Frame();
  EXPECT_THAT(journal, ElementsAre("down", "up", "pressed", "no data"));
}

TEST_F(ButtonPopulatorsTest, AFrameWhoseBackKeyWasHandledDropsItsPointerEvents) {
  auto node = ButtonNode();
  node->backButtonMode = UiDataStorageNodeButton::BackButtonMode::Back;
  auto& populator = Widget<UiButtonPopulator>(node);
  Frame();
  // The touch and both halves of the key press fall into one frame. A touch handled as well would
  // show as a second "down" and a "with data" entry.
  In().TouchDown(0, kOnButton);
  In().Key(platform::Key::Back, true);
  In().Key(platform::Key::Back, false);
  Frame();
  EXPECT_THAT(journal, ElementsAre("down", "up", "pressed", "no data")) << "the finger's press went unreported";
  // The dropped pointer event must not linger either, or a later frame could hand it on as if it
  // were new.
  EXPECT_FALSE(populator.pointerData.has_value());
  In().TouchUp(0);
  Frame();
}

// ---- set-up and binding ---------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, WithoutWidgetOrNodeSetupFailsAndNothingIsReported) {
  auto node = ButtonNode();
  auto& noButton = Widget<UiButtonPopulator>(node);
  // Only the populator's reference is cleared; the toolkit button is still on the object and still
  // receives touches. Set-up does not go looking for it.
  noButton.button = nullptr;
  auto& noNode = Widget<UiButtonPopulator>(AssetRef<UiDataStorageNodeButton>(), {500, 1100});
  Frame();
  EXPECT_FALSE(noButton.enabled());
  EXPECT_FALSE(noButton.WasSetup());
  EXPECT_FALSE(noNode.enabled());
  Tap();
  // The same offset of 10 and 5 from the centre as kOnButton, applied to the second widget at
  // (500, 1100). That one spans 900 to 1300 in height, clear of the first, which ends at 700.
  Tap({510, 1105});
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ButtonPopulatorsTest, RegisterTakesOnlyItsOwnNodeKind) {
  // No frame runs in this test, so what is checked is the binding alone and not set-up.
  auto button = platform::DataObject::CreateInstance<UiDataStorageNodeButton>();
  auto draggableNode = platform::DataObject::CreateInstance<UiDataStorageNodeDraggableButton>();
  auto switchNode = platform::DataObject::CreateInstance<UiDataStorageNodeSwitch>();
  auto& plain = Widget<UiButtonPopulator>(button);
  EXPECT_THROW(plain.Register(switchNode.get()), InvalidCastException);
  EXPECT_EQ(plain.Node(), button.get()) << "a refused node leaves the binding";
  // A draggable node is accepted by the plain populator because it is a kind of button node. The
  // reverse is refused just below, since a plain node lacks what the draggable populator reports
  // to.
  plain.Register(draggableNode.get());
  EXPECT_EQ(plain.InteractableData(), draggableNode.get());
  auto& draggable = Widget<UiButtonDraggablePopulator>(draggableNode);
  EXPECT_THROW(draggable.Register(button.get()), InvalidCastException);
  auto& toggle = Widget<UiSwitchPopulator>(switchNode);
  EXPECT_THROW(toggle.Register(button.get()), InvalidCastException);
  auto& link = Widget<UiUrlButtonPopulator>(platform::DataObject::CreateInstance<UiDataStorageNodeUrlButton>());
  EXPECT_THROW(link.Register(button.get()), InvalidCastException);
  auto& entry =
      Widget<UiTextEntryButtonPopulator>(platform::DataObject::CreateInstance<UiDataStorageNodeTextEntryButton>());
  EXPECT_THROW(entry.Register(switchNode.get()), InvalidCastException);
  // Null passes the kind check and clears the binding, so unbinding needs no separate call.
  entry.Register(nullptr);
  EXPECT_EQ(entry.Node(), nullptr);
}

TEST_F(ButtonPopulatorsTest, TheOlderLooksFlagBecomesColourAndMaterialWhenLoaded) {
  using Flags = UiInteractablePopulator::ImageChangeFlags;
  struct Case {
    const char* name;
    const char* fields;
    Flags flags;
  };
  // The first row has only the older flag and gets both looks. In the second, an explicit
  // imageChangeFlags of 1 wins over the older flag and gives colour alone. With neither field the
  // flags stay None.
  for (const Case& c : {Case{"Old", R"({ "allowImageChanges": true })", Flags::Colour | Flags::Material},
                        Case{"Flagged", R"({ "allowImageChanges": true, "imageChangeFlags": 1 })", Flags::Colour},
                        Case{"New", "{ }", Flags::None}}) {
    SCOPED_TRACE(c.name);
    // Each row writes its own path, so Load cannot answer with a prefab kept from an earlier row.
    Files().Add(std::string("prefabs/") + c.name + ".prefab.json",
                std::string(R"({ "objects": [ { "id": 1, "name": ")") + c.name +
                    R"(", "components": [ { "id": 2, "type": "UiButtonPopulator", "fields": )" + c.fields +
                    " } ] } ] }");
    AssetRef<platform::SceneObject> prefab =
        engine().GetResources().Load<platform::SceneObject>(std::string("prefabs/") + c.name);
    ASSERT_TRUE(prefab);
    platform::SceneObject* instance = platform::Instantiate(*prefab);
    auto* populator = instance->GetComponent<UiButtonPopulator>();
    ASSERT_NE(populator, nullptr);
    // Checked before the first frame, which shows that the older flag is converted while loading
    // or instantiating and does not wait for set-up.
    EXPECT_EQ(populator->imageChangeFlags, c.flags);
    Frame();
    EXPECT_FALSE(populator->enabled()) << "no button, no node: it switches itself off";
  }
}

// ---- the looks of the pressable state -------------------------------------------------

class InteractableLooksTest : public ButtonPopulatorsTest {
 protected:
  // Grey is the authored colour throughout, distinct from the red and blue that AssignLooks gives,
  // so a widget that was left alone can be told from one that was changed. No frame runs here,
  // which leaves each test free to choose its flags and looks before set-up.
  InteractableLooksTest() {
    node = ButtonNode();
    populator = &Widget<UiButtonPopulator>(node);
    // The button's own target graphic is in none of the three lists below, so it covers the
    // separate path by which the populator changes that image.
    targetImage = populator->GetComponent<platform::Image>();
    targetImage->set_color(Color::grey);
    platform::Transform& parent = populator->transform();
    image = Rect("Image", &parent).sceneObject().AddComponent<platform::Image>();
    image->set_color(Color::grey);
    legacy = Rect("Legacy", &parent).sceneObject().AddComponent<TarvolinImage>();
    legacy->set_color(Color::grey);
    // The override covers the colour that color() returns, which lets a test tell the look written
    // underneath from what is shown.
    legacy->set_overrideColour(Color::yellow);
    text = Rect("Text", &parent).sceneObject().AddComponent<TarvolinRichText>();
    text->set_color(Color::grey);
    authoredMaterial = platform::Material::Create("authored");
    // Only this image gets an authored material. The target image has none, so "left as authored"
    // means this material for one and null for the other.
    image->set_material(authoredMaterial);
    populator->imageChangeList.push_back({platform::Ref<platform::Image>(image)});
    populator->legacyImageList.push_back({platform::Ref<TarvolinImage>(legacy)});
    populator->textChangeList.push_back({platform::Ref<TarvolinRichText>(text)});
    enabledMaterial = platform::Material::Create("enabled");
    disabledMaterial = platform::Material::Create("disabled");
    textMaterial = platform::Material::Create("text");
    disabledTextMaterial = platform::Material::Create("disabled text");
  }
  // Kept out of the constructor so that one test can leave the looks unassigned. It only fills in
  // the node; the widgets change when the next frame runs.
  void AssignLooks() {
    node->colour.SetValue(Color::red);
    node->disabledColour.SetValue(Color::blue);
    node->material.SetValue(enabledMaterial);
    node->disabledMaterial.SetValue(disabledMaterial);
    node->textMaterial.SetValue(textMaterial);
    node->disabledTextMaterial.SetValue(disabledTextMaterial);
  }
  void ExpectColours(Color expected) {
    EXPECT_EQ(targetImage->color(), expected);
    EXPECT_EQ(image->color(), expected);
    // The qualified call reads the base class's colour, past the yellow override that
    // legacy->color() would return.
    EXPECT_EQ(legacy->platform::Graphic::color(), expected);
    EXPECT_EQ(text->color(), expected);
  }
  // Texts are compared through their override material, as they take a material of their own from
  // the node and do not share the one for images.
  void ExpectMaterials(platform::Material* images, platform::Material* texts) {
    EXPECT_EQ(targetImage->materialRef().get(), images);
    EXPECT_EQ(image->materialRef().get(), images);
    EXPECT_EQ(legacy->materialRef().get(), images);
    EXPECT_EQ(text->overrideMaterial(), texts);
  }

  // The node and the materials are held by AssetRef. The plain pointers below it refer to
  // components that belong to the scene.
  AssetRef<UiDataStorageNodeButton> node;
  UiButtonPopulator* populator = nullptr;
  platform::Image* targetImage = nullptr;
  platform::Image* image = nullptr;
  TarvolinImage* legacy = nullptr;
  TarvolinRichText* text = nullptr;
  AssetRef<platform::Material> authoredMaterial, enabledMaterial, disabledMaterial, textMaterial, disabledTextMaterial;
};

TEST_F(InteractableLooksTest, PressEnabledSwitchesTheButtonAndEveryListedWidgetsLook) {
  using Flags = UiInteractablePopulator::ImageChangeFlags;
  populator->imageChangeFlags = Flags::Colour | Flags::Material;
  AssignLooks();
  Frame();
  EXPECT_TRUE(populator->button->interactable());
  ExpectColours(Color::red);
  ExpectMaterials(enabledMaterial.get(), textMaterial.get());
  EXPECT_EQ(legacy->color(), Color::yellow) << "an image's override still shows over its look";

  // The value is only stored here; the button and the listed widgets follow in the next frame, so
  // each change needs a Frame before it is checked.
  node->pressEnabled.SetValue(false);
  Frame();
  EXPECT_FALSE(populator->button->interactable());
  ExpectColours(Color::blue);
  ExpectMaterials(disabledMaterial.get(), disabledTextMaterial.get());
  Tap();
  EXPECT_THAT(journal, IsEmpty()) << "a button that cannot be pressed hands nothing on";

  // Unsetting is not the same as assigning true: it takes the node's say away altogether. The
  // colours must return to the enabled look along with the flag.
  node->pressEnabled.Unset();
  Frame();
  EXPECT_TRUE(populator->button->interactable()) << "unset, the widget's authored flag shows again";
  ExpectColours(Color::red);
}

TEST_F(InteractableLooksTest, UnassignedLooksLeaveTheWidgetsAsAuthored) {
  using Flags = UiInteractablePopulator::ImageChangeFlags;
  populator->imageChangeFlags = Flags::Colour | Flags::Material;
  Frame();
  ExpectColours(Color::grey);
  EXPECT_EQ(image->materialRef().get(), authoredMaterial.get());
  EXPECT_EQ(targetImage->materialRef().get(), nullptr);
  // Disabling still has to reach the button even with no look assigned. For the images and the
  // text, an unassigned disabled look means no change, not a reset to some default.
  node->pressEnabled.SetValue(false);
  Frame();
  EXPECT_FALSE(populator->button->interactable());
  ExpectColours(Color::grey);
  EXPECT_EQ(image->materialRef().get(), authoredMaterial.get());
  EXPECT_EQ(targetImage->materialRef().get(), nullptr);
  EXPECT_EQ(text->overrideMaterial(), nullptr);
  // With no override, the text must fall back to its original material; an override that was
  // merely emptied but still in use would show here.
  EXPECT_EQ(text->materialForRendering(), text->OriginalMaterial());
}

TEST_F(InteractableLooksTest, ColoursOnlyLeaveTheMaterials) {
  using Flags = UiInteractablePopulator::ImageChangeFlags;
  populator->imageChangeFlags = Flags::Colour;
  // Materials are assigned on the node as well, so it is the missing Material flag, not a missing
  // value, that keeps them off the widgets.
  AssignLooks();
  Frame();
  ExpectColours(Color::red);
  EXPECT_EQ(image->materialRef().get(), authoredMaterial.get());
  node->pressEnabled.SetValue(false);
  Frame();
  ExpectColours(Color::blue);
  EXPECT_EQ(image->materialRef().get(), authoredMaterial.get());
  EXPECT_EQ(text->overrideMaterial(), nullptr);
}

TEST_F(InteractableLooksTest, WithoutFlagsOnlyTheInteractableFlagFollows) {
  AssignLooks();
  Frame();
  // The looks are all assigned and the state changes, yet the flags were left at None. Only the
  // button's interactable flag may follow.
  node->pressEnabled.SetValue(false);
  Frame();
  EXPECT_FALSE(populator->button->interactable());
  ExpectColours(Color::grey);
  EXPECT_EQ(image->materialRef().get(), authoredMaterial.get());
}

// ---- click animation ------------------------------------------------------------------

class ClickAnimationTest : public ButtonPopulatorsTest {
 protected:
  ClickAnimationTest() {
    // The clip squeezes the x scale from 1 to 0.5 at 0.1 s and back to 1 at 0.2 s. The file has to
    // exist before the widget's first frame, because set-up looks the clip up; its file name is
    // also the name the player uses for the state.
    Files().Add("Animation/animation_button_lightclick.anim.json", R"({ "kind": "anim", "length": 0.2,
      "wrapMode": "Once", "curves": [ { "path": "", "property": "localScale.x",
      "curve": { "keys": [ { "time": 0, "value": 1 }, { "time": 0.1, "value": 0.5 }, { "time": 0.2, "value": 1 } ] } } ] })");
  }
};

TEST_F(ClickAnimationTest, APressedDownPlaysTheClipOfTheNodesAnimation) {
  auto node = ButtonNode();
  node->animation.SetValue(ButtonAnimation::LightClick);
  auto& populator = Widget<UiButtonPopulator>(node);
  Frame();
  platform::ClipPlayer* player = populator.animationBehaviour.get();
  ASSERT_NE(player, nullptr);
  // Were this on, the clip could run by itself without a press.
  EXPECT_FALSE(player->playAutomatically);
  ASSERT_EQ(populator.animationMap.size(), 2u);
  // The entry for None exists but is empty, so a lookup succeeds and code using the map has to
  // test the clip before playing it.
  EXPECT_FALSE(populator.animationMap.at(ButtonAnimation::None)) << "no clip is authored for None";
  ASSERT_TRUE(populator.animationMap.at(ButtonAnimation::LightClick));
  EXPECT_FALSE(player->isPlaying());

  In().TouchDown(0, kOnButton);
  Frame();
  EXPECT_TRUE(player->IsPlaying("animation_button_lightclick"));
  EXPECT_EQ(populator.currentAnimation, ButtonAnimation::LightClick);
  // A few frames in, the clip is inside its dip towards 0.5. The bound of 0.9 leaves room for
  // where exactly the steps land on the curve.
  Step(4);
  EXPECT_LT(populator.transform().localScale().x, 0.9f);
  In().TouchUp(0);
  Frame();

  // A second press while the clip plays starts it again from the rest pose.
  In().TouchDown(0, kOnButton);
  Frame();
  platform::AnimationState* state = player->GetState("animation_button_lightclick");
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->enabled());
  // By now the first run has had more than four frames. A time under 0.05 s of the 0.2 s clip
  // therefore means that the second press rewound it and did not let it run on.
  EXPECT_LT(state->time(), 0.05f);
  In().TouchUp(0);
  // Longer than the 0.2 s clip, so it has ended on its last key and the scale must be back at 1.
  // The second release is also handled within this time.
  RunFor(0.5);
  EXPECT_NEAR(populator.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_THAT(journal, ElementsAre("down", "pressed", "with data", "down", "pressed", "with data"));
}

TEST_F(ButtonPopulatorsTest, WithoutAnAnimationOrWithoutItsClipThePressStillWorks) {
  auto plainNode = ButtonNode();
  auto& plain = Widget<UiButtonPopulator>(plainNode);
  auto animatedNode = ButtonNode();
  // This fixture adds no clip file, unlike ClickAnimationTest, so the animation is asked for but
  // its clip cannot be found.
  animatedNode->animation.SetValue(ButtonAnimation::LightClick);
  auto& animated = Widget<UiButtonPopulator>(animatedNode, {500, 1100});
  Frame();
  EXPECT_FALSE(plain.animationBehaviour) << "no animation: no clip player";
  EXPECT_EQ(plain.GetComponent<platform::ClipPlayer>(), nullptr);
  ASSERT_TRUE(animated.animationBehaviour) << "the player is there, its clip is not";
  // at() finds an entry here, and the entry is empty: the missing clip is recorded at set-up, and
  // the press goes on without playing anything.
  EXPECT_FALSE(animated.animationMap.at(ButtonAnimation::LightClick));
  Tap();
  Tap({510, 1105});
  EXPECT_THAT(journal, ElementsAre("down", "pressed", "with data", "down", "pressed", "with data"));
  EXPECT_FALSE(animated.animationBehaviour->isPlaying());
}

// ---- draggable button -----------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, ADraggableButtonReportsTheFramesLatestDragOnce) {
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeDraggableButton>();
  std::vector<float> drags;
  // The position is copied out inside the handler, so the test does not keep the event's pointer
  // beyond the call.
  node->dragAction += [&](platform::PointerEventData* data) { drags.push_back(data->position.x); };
  auto& populator = Widget<UiButtonDraggablePopulator>(node);
  Frame();
  In().TouchDown(0, kOnButton);
  Frame();
  In().TouchMove(0, kOnButton + Vector2(30, 0));
  Frame();
  In().TouchMove(0, kOnButton + Vector2(60, 0));
  Frame();
  // One report per frame of dragging, each the latest.
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_FLOAT_EQ(drags[0], kOnButton.x + 30);
  EXPECT_FLOAT_EQ(drags[1], kOnButton.x + 60);
  // The flag marks a drag waiting to be handed on. It must be down again after the frame,
  // otherwise a finger at rest would go on reporting the same drag.
  EXPECT_FALSE(populator.wasDragged);
  In().TouchUp(0);
  Frame();
}

TEST_F(ButtonPopulatorsTest, ADraggablePopulatorOverAPlainButtonNodeFailsWhenItReportsADrag) {
  auto node = ButtonNode();
  auto& populator = Widget<UiButtonDraggablePopulator>(AssetRef<UiDataStorageNodeDraggableButton>());
  // Written to the field directly, which goes round the kind check that Register would have made.
  // Set-up passes, and the mismatch surfaces only when the first drag is handed to the node.
  populator.buttonData = node;  // as authored: the field takes any button node
  Frame();
  ASSERT_TRUE(populator.WasSetup());
  ExpectException("Specified cast is not valid.");
  In().TouchDown(0, kOnButton);
  Frame();
  In().TouchMove(0, kOnButton + Vector2(40, 0));
  Frame();
  // Exactly one: the press before it is handled as for a plain button and raises nothing, and the
  // single move raises a single error.
  EXPECT_EQ(ReportedExceptions().size(), 1u);
  In().TouchUp(0);
  Frame();
}

// ---- anti-button ----------------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, TheAntiButtonReportsPressesOutsideItsWidget) {
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeAntiButton>();
  node->pressedDownAction += [this] { Write("outside down"); };
  node->pressedUpAction += [this] { Write("outside up"); };
  // Built by hand because Widget would add a toolkit button and call Register, while this
  // populator takes an AntiButton and has its node set as a field.
  platform::RectTransform& rt = Box("Popup", canvas->transform(), {500, 500});
  rt.sceneObject().AddComponent<platform::Image>();
  auto* widget = rt.sceneObject().AddComponent<AntiButton>();
  auto* populator = rt.sceneObject().AddComponent<UiAntiButtonPopulator>();
  populator->antiButtonData = node;
  populator->antiButton = platform::Ref<AntiButton>(widget);
  Frame();
  Tap(kOnButton);
  EXPECT_THAT(journal, IsEmpty());
  Tap(kOffButton);
  EXPECT_THAT(journal, ElementsAre("outside down", "outside up"));

  // The handlers come off with the component: the widget alone reports to nobody.
  journal.clear();
  // Destroys the populator component alone. The popup and its AntiButton stay, so the tap that
  // follows still reaches the widget.
  platform::DestroyNow(populator);
  Tap(kOffButton);
  EXPECT_THAT(journal, IsEmpty());

  // The object does carry an AntiButton, but the reference is left empty. Set-up relies on the
  // reference and does not search the object.
  auto* missing = rt.sceneObject().AddComponent<UiAntiButtonPopulator>();
  missing->antiButtonData = node;
  Frame();
  EXPECT_FALSE(missing->enabled()) << "no widget: set-up fails";
}

// ---- switch ---------------------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, TheSwitchKnobSlidesFullyInAQuarterSecondAfterAClick) {
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeSwitch>();
  int toggled = 0;
  node->toggledAction += [&] { ++toggled; };
  auto& populator = Widget<UiSwitchPopulator>(node);
  platform::RectTransform& knob = Rect("Knob", &populator.transform());
  knob.set_sizeDelta({100, 80});
  knob.set_anchoredPosition({-50, 0});
  auto* fitter = Rect("Fill", &populator.transform()).sceneObject().AddComponent<platform::AspectRatioFitter>();
  fitter->set_aspectRatio(0.5f);
  populator.slider = platform::Ref<platform::RectTransform>(&knob);
  // The offset counts in sizes of the knob: 1 x 100 across and 0.5 x 80 up. From (-50, 0) the knob
  // therefore ends at (50, 40).
  populator.sliderOffset = {1, 0.5f};
  populator.fillFitter = platform::Ref<platform::AspectRatioFitter>(fitter);
  // This is the ratio at the far end itself, not a factor: the fill goes from its authored 0.5 to
  // 2, whereas multiplying would have given 1.
  populator.fillRatio = 2;
  Frame();
  // Set-up remembers the authored position and ratio as the "off" end of the slide, which is why
  // the second click can bring both back exactly.
  EXPECT_EQ(populator.sliderPosition, Vector2(-50, 0));
  EXPECT_FLOAT_EQ(populator.fillAspectRatio, 0.5f);
  EXPECT_EQ(knob.anchoredPosition(), Vector2(-50, 0));

  In().TouchDown(0, kOnButton);
  Frame();
  In().TouchUp(0);
  Frame();  // the click flips the state in this frame's late phase
  EXPECT_TRUE(node->state.Value());
  EXPECT_EQ(toggled, 1);
  const float start = platform::Time::UnscaledTime();
  RunFor(0.125 - kFrame / 2);
  // Half of the 0.25 s slide should give 0.5. The allowance of 1/15 equals about 0.017 s of
  // sliding, so the check does not hang on which frame it falls in.
  EXPECT_NEAR(populator.sliderAlpha, 0.5f, 1.0f / 15);
  while (platform::Time::UnscaledTime() - start < 0.25f - 1e-4f) Frame();
  // Exactly 1, although a frame seldom ends right at 0.25 s: the slide is held at its end and does
  // not run past it. The same goes for 0 on the way back.
  EXPECT_FLOAT_EQ(populator.sliderAlpha, 1.0f);
  EXPECT_EQ(knob.anchoredPosition(), Vector2(50, 40));
  EXPECT_FLOAT_EQ(fitter->aspectRatio(), 2.0f);

  Tap();
  // 0.3 s outlasts the 0.25 s slide, so the knob has come to rest before it is checked.
  RunFor(0.3);
  EXPECT_FALSE(node->state.Value());
  EXPECT_FLOAT_EQ(populator.sliderAlpha, 0.0f);
  EXPECT_EQ(knob.anchoredPosition(), Vector2(-50, 0));
  EXPECT_FLOAT_EQ(fitter->aspectRatio(), 0.5f);
}

// ---- link button ----------------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, TheLinkButtonShowsItsAddressAndHandsTheClickToItsNode) {
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeUrlButton>();
  node->url = "https://example.com/help";
  node->openUrl = true;
  std::vector<std::string> pressedWith;
  // Here the action carries the address as text, not the pointer event that other buttons pass on.
  node->pressedActionWithData += [&](const std::string& url) { pressedWith.push_back(url); };
  auto& populator = Widget<UiUrlButtonPopulator>(node);
  auto* label = Rect("Label", &populator.transform()).sceneObject().AddComponent<TarvolinRichText>();
  populator.text = platform::Ref<TarvolinRichText>(label);
  Frame();
  EXPECT_EQ(label->text(), "https://example.com/help");
  node->url = "https://example.com/other";
  Frame();
  EXPECT_EQ(label->text(), "https://example.com/other") << "written every frame";

  // The address was changed after set-up, so the click has to read it from the node at that
  // moment; a copy taken at set-up would give the first one.
  Tap();
  EXPECT_THAT(pressedWith, ElementsAre("https://example.com/other"));
  // With openUrl set, the click also asks the device to open the address. The test device records
  // the call and its argument, and that record is what is compared.
  EXPECT_TRUE(Device().Log().Contains("Application.OpenUrl", {"https://example.com/other"}));
}

// ---- text entry -----------------------------------------------------------------------

class TextEntryTest : public ButtonPopulatorsTest {
 protected:
  TextEntryTest() {
    node = platform::DataObject::CreateInstance<UiDataStorageNodeTextEntryButton>();
    // Fires with the text that was stored, so an entry in the journal shows both that a change was
    // reported and what was kept.
    node->changedActionWithValue += [this](const std::string& text) { Write("changed:" + text); };
  }
  platform::OnScreenKeyboard& Keys() { return Device().Keyboard(); }

  AssetRef<UiDataStorageNodeTextEntryButton> node;
};

TEST_F(TextEntryTest, AClickOpensTheKeyboardAndDoneHandsTheTextToTheNode) {
  auto placeholder = platform::DataObject::CreateInstance<UiDataStorageNodeLocalisationValue>();
  placeholder->value = std::make_shared<framework::LocalisationString>("Your name");
  // The node's unsetText supplies the keyboard's placeholder. The local AssetRef holds the value
  // for the length of the test.
  node->unsetText = platform::Ref<UiDataStorageNodeLocalisationValue>(placeholder.get());
  auto& populator = Widget<UiTextEntryButtonPopulator>(node);
  populator.keyboardType = platform::TouchScreenKeyboardType::NamePhonePad;
  populator.autocorrection = false;
  populator.multiline = true;
  populator.characterLimit = 12;
  populator.secure = true;
  // The text kept so far becomes the keyboard's starting text, so a further click edits it and
  // does not start from nothing.
  populator.currentText = "Ada";
  Frame();
  Tap();
  ASSERT_TRUE(populator.keyboard);
  // A reference into the open keyboard's options, so it is read only up to Finish, after which the
  // populator lets the keyboard go.
  const platform::KeyboardOptions& options = populator.keyboard->options();
  EXPECT_EQ(options.text, "Ada");
  EXPECT_EQ(options.keyboardType, platform::TouchScreenKeyboardType::NamePhonePad);
  EXPECT_FALSE(options.autocorrection);
  EXPECT_TRUE(options.multiline);
  EXPECT_TRUE(options.secure);
  EXPECT_FALSE(options.alert);
  EXPECT_EQ(options.textPlaceholder, placeholder->AssignedText());
  EXPECT_THAT(options.textPlaceholder, ::testing::HasSubstr("Your name"));
  EXPECT_EQ(options.characterLimit, 12);

  // Stored as typed: nothing in it is read as markup or a placeholder.
  Keys().Type("<b>{url}</b> Lovelace");
  Frame();
  EXPECT_THAT(journal, IsEmpty()) << "still visible";
  Keys().Finish();
  Frame();
  EXPECT_EQ(populator.currentText, "<b>{url}</b>");
  EXPECT_THAT(journal, ElementsAre("changed:<b>{url}</b>"));
  EXPECT_FALSE(populator.keyboard);
}

TEST_F(TextEntryTest, CancellingOrLeavingTheKeyboardDropsIt) {
  // The two ways of leaving are run through a pointer to member, so both must meet the same
  // expectations. Each round makes a new populator over the fixture's one node.
  for (void (platform::OnScreenKeyboard::*leave)() : {&platform::OnScreenKeyboard::Cancel,
                                                     &platform::OnScreenKeyboard::LoseFocus}) {
    auto& populator = Widget<UiTextEntryButtonPopulator>(node);
    populator.currentText = "kept";
    Frame();
    Tap();
    ASSERT_TRUE(populator.keyboard);
    Keys().Type("typed");
    (Keys().*leave)();
    Frame();
    EXPECT_FALSE(populator.keyboard);
    EXPECT_EQ(populator.currentText, "kept");
    EXPECT_THAT(journal, IsEmpty());
    // Left, not lost: the next click opens a keyboard again.
    Tap();
    EXPECT_TRUE(populator.keyboard);
    // The keyboard has to be closed before the next round, because one that is still showing would
    // keep that round's first click from opening its own.
    Keys().Cancel();
    Frame();
    platform::DestroyNow(&populator.sceneObject());
  }
}

TEST_F(TextEntryTest, AKeyboardAlreadyShowingKeepsAClickFromOpeningASecond) {
  auto& populator = Widget<UiTextEntryButtonPopulator>(node);
  Frame();
  // Opened straight through the device, so the populator does not know this keyboard and can
  // notice it only by asking whether one is showing.
  auto other = Keys().Open({.text = "someone else's"});
  Tap();
  EXPECT_FALSE(populator.keyboard);
  EXPECT_EQ(Keys().Current(), other);
  Keys().Cancel();
  Frame();

  // Nor does a second click while this button's own keyboard shows.
  Tap();
  // A second handle to the same keyboard, kept to compare identity after the next click: it must
  // be the same object, not an equal new one.
  auto own = populator.keyboard;
  ASSERT_TRUE(own);
  Tap();
  EXPECT_EQ(populator.keyboard, own);
  // One opening was the test's own and one came from the button. Neither of the two refused clicks
  // may have left a trace in the log.
  EXPECT_EQ(Device().Log().Count("Keyboard.Open"), 2u);
  EXPECT_EQ(own->status(), Keyboard::Status::Visible);
}

TEST_F(TextEntryTest, AButtonThatCannotBePressedOpensNoKeyboard) {
  // Set before the widget's first frame, so the button is already disabled when set-up ends and
  // there is no moment at which it could be pressed.
  node->pressEnabled.SetValue(false);
  auto& populator = Widget<UiTextEntryButtonPopulator>(node);
  Frame();
  Tap();
  EXPECT_FALSE(populator.keyboard);
  EXPECT_FALSE(Keys().IsVisible());
}

TEST_F(TextEntryTest, EmailEntryKeepsTheAddressTrimmedAndAlertsWhileItIsInvalid) {
  auto& populator = Widget<UiEmailEntryButtonPopulator>(node);
  auto* alertImage = Rect("Alert", &populator.transform()).sceneObject().AddComponent<TarvolinImage>();
  populator.alertImage = platform::Ref<TarvolinImage>(alertImage);
  Frame();
  // The current text is still empty at this point, and an empty entry counts as invalid in the
  // last row below. The alert thus waits for a finished entry and does not judge the starting
  // state.
  EXPECT_FALSE(alertImage->enabled()) << "hidden at set-up";
  Tap();
  ASSERT_TRUE(populator.keyboard);
  const platform::KeyboardOptions& options = populator.keyboard->options();
  // None of these options is set by the test; they come from the e-mail populator itself.
  EXPECT_EQ(options.keyboardType, platform::TouchScreenKeyboardType::EmailAddress);
  EXPECT_FALSE(options.autocorrection);
  EXPECT_FALSE(options.multiline);
  EXPECT_EQ(options.characterLimit, 254);
  // Closes the first keyboard, so that the first row's Tap can open a new one.
  Keys().Cancel();
  Frame();

  struct Case {
    const char* typed;
    const char* stored;
    bool alert;
  };
  // The first row loses two spaces on each side. The others lack something: an ending after the
  // last dot, a name before the @, the @ itself, or any text at all.
  for (const Case& c : {Case{"  ada@example.com  ", "ada@example.com", false}, Case{"ada@example.", "ada@example.", true},
                        Case{"@example.com", "@example.com", true}, Case{"ada.example.com", "ada.example.com", true},
                        Case{"", "", true}}) {
    SCOPED_TRACE(c.typed);
    journal.clear();
    Tap();
    ASSERT_TRUE(populator.keyboard);
    Keys().Type(c.typed);
    Keys().Finish();
    Frame();
    EXPECT_EQ(populator.currentText, c.stored);
    EXPECT_EQ(alertImage->enabled(), c.alert);
    // An invalid address is stored and reported just like a valid one. The alert is a hint to the
    // user and does not hold the value back.
    EXPECT_THAT(journal, ElementsAre(std::string("changed:") + c.stored));
  }
}

// ---- idle frames ----------------------------------------------------------------------

TEST_F(ButtonPopulatorsTest, IdleButtonsAllocateNothingPerFrame) {
  // Keeps the nodes alive while the populators use them. They are made without ButtonNode, so no
  // journal action is attached that could allocate.
  std::vector<AssetRef<UiDataStorageNodeButton>> nodes;
  for (int i = 0; i < 50; ++i) {
    nodes.push_back(platform::DataObject::CreateInstance<UiDataStorageNodeButton>());
    nodes.back()->backButtonMode = UiDataStorageNodeButton::BackButtonMode::Back;
    nodes.back()->colour.SetValue(Color::red);
    // The centres lie 2 units apart, from y = 500 to 598, so the widgets overlap heavily. Back
    // mode, the colour flag and the second-finger rule are all switched on, so an idle frame
    // covers those checks too.
    auto& populator = Widget<UiButtonPopulator>(nodes.back(), {500, 500 + 2.0f * i});
    populator.imageChangeFlags = UiInteractablePopulator::ImageChangeFlags::Colour;
    populator.multiTouchCancelsButtonInteraction = true;
  }
  // Set-up and first-time growth of containers allocate legitimately, so they are given three
  // frames to finish before counting starts.
  Step(3);
  // Counting begins where this object is constructed, so nothing but the five steps may stand
  // between it and the check.
  platform::testing::AllocationScope scope;
  Step(5);
  EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace tv::ui::populators
