// Selectables: the state each pointer event and flag leads to, that only the
// primary button presses, the look called once per change; the primary
// pointer's went-down and went-up query; raycasts at a screen point.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"
#include "platform/uikit/selectable.hpp"

namespace tv::platform::testing {

// Drives a button through pointer events, flags and injected input, then compares the looks,
// clicks and raycast hits that result. The recorder overrides the transition hook and appends each
// state it is handed, so a test sees the whole sequence, repeats included. The fixture registers
// the types, restarts the engine and only then builds the event system and canvas that the tests
// share. Some tests call the handlers directly with hand-built event data. Others queue input and
// run frames, so the results depend on the input having been processed.
class StateRecorder : public Button {
  TV_REFLECTABLE(StateRecorder);

 public:
  StateRecorder() = default;
  std::vector<SelectionState> looks;

 protected:
  // The base version is not called, so a transition leaves nothing but an entry in the list.
  void DoStateTransition(SelectionState state, bool instant) override {
    (void)instant;
    looks.push_back(state);
  }
};
TV_TYPE(tv::platform::testing::StateRecorder, tv::platform::Button, "Engine.Tests")
TV_TYPE_END

namespace {

using S = SelectionState;

class SelectableTest : public EngineFixture {
 protected:
  // Types and screen size are set before Restart, so the restarted engine begins with them. The
  // scene objects come after it because the fixture keeps raw pointers to them.
  SelectableTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    r.Add<StateRecorder>();
    Config().device.screen_width = 1080;
    Config().device.screen_height = 1920;
    Restart();
    SceneObject* o = SceneObject::Create("EventSystem");
    events = o->AddComponent<EventSystem>();
    o->AddComponent<StandardInputModule>();
    canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<StandardRaycaster>();
  }
  // An image of 400 x 400 whose centre is at the screen point.
  SceneObject& Box(const char* name, Vector2 at) {
    SceneObject* o = SceneObject::Create(name, canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // Both anchors sit on the parent's lower left corner, so the anchored position counts from
    // there. A box at {500, 500} covers 300 to 700 on both axes.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_sizeDelta({400, 400});
    rt->set_anchoredPosition(at);
    o->AddComponent<Image>();
    return *o;
  }
  // Only the button and the event system are filled in. That is enough for handlers called
  // directly, with no raycast behind them.
  PointerEventData Pointer(PointerButton button = PointerButton::Left) {
    PointerEventData data;
    data.button = button;
    data.eventSystem = events;
    return data;
  }

  EventSystem* events = nullptr;
  SceneObject* canvas = nullptr;
};

TEST_F(SelectableTest, PointerEventsAndFlagsLeadToTheirStatesOneLookPerChange) {
  auto* selectable = Box("Button", {500, 500}).AddComponent<StateRecorder>();
  EXPECT_EQ(selectable->looks, std::vector<S>{S::Normal}) << "enabling shows the first look";
  PointerEventData left = Pointer();
  PointerEventData right = Pointer(PointerButton::Right);
  selectable->OnPointerEnter(left);
  selectable->OnPointerDown(right);  // only the primary button presses
  EXPECT_EQ(selectable->currentSelectionState(), S::Highlighted);
  selectable->OnPointerDown(left);
  EXPECT_EQ(events->currentSelectedGameObject(), &selectable->sceneObject());
  selectable->OnPointerUp(right);
  EXPECT_EQ(selectable->currentSelectionState(), S::Pressed);
  selectable->OnPointerUp(left);
  // The press has selected the button, and selection outranks hovering: the recorded looks go from
  // Pressed to Selected with no Highlighted between them, though the pointer was still inside at
  // the release.
  selectable->OnPointerExit(left);
  EXPECT_EQ(selectable->currentSelectionState(), S::Selected) << "selected by its press";
  selectable->set_interactable(false);
  // The repeated call must add no second Disabled look.
  selectable->set_interactable(false);
  // Clearing the selection while disabled records nothing, but it decides the next look: enabling
  // then leads to Normal instead of Selected.
  events->SetSelectedGameObject(nullptr);
  selectable->set_interactable(true);
  EXPECT_EQ(selectable->looks,
            (std::vector<S>{S::Normal, S::Highlighted, S::Pressed, S::Selected, S::Disabled, S::Normal}));
}

TEST_F(SelectableTest, AGroupThatTakesNoInteractionDisablesAndNeitherPressNorClickCount) {
  SceneObject& box = Box("Button", {500, 500});
  auto* button = box.AddComponent<StateRecorder>();
  auto* group = canvas->AddComponent<CanvasGroup>();
  int clicks = 0;
  button->onClick += [&] { ++clicks; };
  group->set_interactable(false);
  // No frame runs between the group's change and this check, so the button must follow the group
  // at once.
  EXPECT_EQ(button->currentSelectionState(), S::Disabled);
  engine().Input().Tap({500, 500});
  Step(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->currentSelectionState(), S::Disabled);
  group->set_interactable(true);
  // The same tap at the same point now clicks, which shows that the group alone stopped the first
  // one.
  engine().Input().Tap({500, 500});
  Step(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SelectableTest, PrimaryPointerWentDownAndUpInTheirFramesOnly) {
  struct Seen {
    bool down, up;
    Vector2 at;
  };
  auto look = [] {
    Vector2 downAt, upAt;
    bool down = PrimaryPointer::WentDown(&downAt);
    bool up = PrimaryPointer::WentUp(&upAt);
    // The position is that of the press if there was one, otherwise that of the release. It means
    // something only when one of the two flags is set.
    return Seen{down, up, down ? downAt : upAt};
  };
  engine().Input().TouchDown(0, {100, 200});
  Frame();
  Seen s = look();
  EXPECT_TRUE(s.down);
  EXPECT_FALSE(s.up);
  EXPECT_EQ(s.at, (Vector2{100, 200}));
  engine().Input().TouchMove(0, {150, 200});
  Frame();
  s = look();
  EXPECT_FALSE(s.down);
  EXPECT_FALSE(s.up);
  // The release carries no position of its own, so the query has to report the last move, {150,
  // 200}.
  engine().Input().TouchUp(0);
  Frame();
  s = look();
  EXPECT_TRUE(s.up);
  EXPECT_EQ(s.at, (Vector2{150, 200}));
  Frame();
  EXPECT_FALSE(look().up);

  // Without touches, the left mouse button.
  engine().Input().MouseButton(0, true, {30, 40});
  Frame();
  s = look();
  EXPECT_TRUE(s.down);
  EXPECT_EQ(s.at, (Vector2{30, 40}));
  // Both buttons change within one frame, so the right press must neither count as a press nor
  // hide the left release.
  engine().Input().MouseButton(1, true, {30, 40});
  engine().Input().MouseButton(0, false, {30, 40});
  Frame();
  s = look();
  EXPECT_FALSE(s.down) << "the right button is no primary press";
  EXPECT_TRUE(s.up);
}

TEST_F(SelectableTest, RaycastAllAtAScreenPointFindsTheTopmostFirst) {
  SceneObject& back = Box("Back", {500, 500});
  SceneObject& front = Box("Front", {600, 500});
  Frame();
  std::vector<RaycastResult> hits;
  // Back spans 300 to 700 across and Front 400 to 800, so x = 650 lies in both. Front was created
  // later under the same parent and is therefore on top.
  events->RaycastAll(Vector2{650, 500}, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object(), &front);
  EXPECT_EQ(hits[1].object(), &back);
  // The list still holds two hits here, so finding it empty also proves that the call clears what
  // it is given.
  events->RaycastAll(Vector2{1000, 1800}, hits);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace tv::platform::testing
