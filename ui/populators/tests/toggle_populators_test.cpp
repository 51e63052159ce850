// The two-way widget populators: the toggle's round trip through the widget
// to the node's action or notification, the group's flag, the slider's value
// and its range taken once, and the input field's observed settings, text,
// end-of-edit and submit, focus on enable and content types by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/device/keyboard.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/uikit/event_system.hpp"
#include "ui/populators/input_field_populator.hpp"
#include "ui/populators/slider_populator.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/populators/toggle_populators.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;

// The populators here carry values both ways. Changes made in a widget reach the node during the
// call itself, while toggles, sliders and groups pick up the node's changes at the next Step; the
// input field observes its node and needs no Step for that direction.
class TwoWayPopulatorsTest : public PopulatorsFixture {
 protected:
  TwoWayPopulatorsTest() { Start(); }

  template <class T>
  AssetRef<T> Ready(const std::string& id) {
    // The node is made before the tree is initialised, so a test's first node is already there
    // when that happens; later calls find the manager and skip it.
    auto node = Node<T>(id);
    if (!tree->Manager()) InitialiseTree();
    return node;
  }
  platform::PointerEventData Click() {
    platform::PointerEventData data;
    data.button = platform::PointerButton::Left;
    return data;
  }
};

// ---- toggle -------------------------------------------------------------------------

TEST_F(TwoWayPopulatorsTest, TickedFromGameCodeReachesTheActionThroughTheWidget) {
  auto node = Ready<UiDataStorageNodeToggle>("agree");
  auto& toggle = Widget<platform::Toggle>("Toggle");
  platform::SceneObject* mark = platform::SceneObject::Create("Mark", canvas->transform());
  auto* p = toggle.sceneObject().AddComponent<UiTogglePopulator>();
  p->toggleData = node;
  p->toggle = platform::Ref<platform::Toggle>(&toggle);
  p->toggleOnSceneObject = platform::Ref<platform::SceneObject>(mark);
  std::vector<bool> actions;
  // Subscribing decides the route as well as recording it: with a listener on this action the
  // change goes there, without one it becomes a notification, as the next test shows.
  node->tickedAction += [&actions](bool v) { actions.push_back(v); };
  Step();
  EXPECT_FALSE(toggle.isOn()) << "unassigned: as authored";
  EXPECT_FALSE(mark->IsActiveSelf()) << "the mark follows the value at set-up";
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(p->ToggleComponent(), &toggle);

  node->ticked.SetValue(true);
  EXPECT_FALSE(toggle.isOn()) << "not before the next refresh";
  Step();
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark->IsActiveSelf());
  // The action is raised by the widget's own change event, so the single entry shows that pushing
  // the node's value into the toggle is reported once.
  EXPECT_EQ(actions, std::vector<bool>{true});

  platform::PointerEventData click = Click();
  // No Step lies between the click and the checks, so the node and the mark are updated within the
  // click. The two frames after it must not report the stored value a second time.
  toggle.OnPointerClick(click);  // the user's change is stored in the node
  EXPECT_FALSE(node->ticked.Value());
  EXPECT_FALSE(mark->IsActiveSelf());
  Step(2);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(actions, (std::vector<bool>{true, false})) << "each change once";
}

TEST_F(TwoWayPopulatorsTest, WithoutAnActionTheToggleNotifies) {
  auto node = Ready<UiDataStorageNodeToggle>("agree");
  // The node is ticked before set-up while the toggle is authored off, so the first refresh itself
  // makes the change that is notified.
  node->ticked.SetValue(true);
  auto& toggle = Widget<platform::Toggle>("Toggle");
  auto* p = toggle.sceneObject().AddComponent<UiTogglePopulator>();
  p->toggleData = node;
  p->toggle = platform::Ref<platform::Toggle>(&toggle);
  std::vector<bool> notified;
  // Listening has to begin before the first Step, because that is the frame in which the
  // notification goes out.
  Ui().Listen<UiToggleNotification>(&Ui(), [&](const UiToggleNotification& n) {
    EXPECT_EQ(n.Data, node.get());
    notified.push_back(n.Ticked);
  });
  Step();
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(notified, std::vector<bool>{true});
  EXPECT_THROW(p->Register(Node<UiDataStorageNodeSlider>("slider").get()), InvalidCastException);
}

TEST_F(TwoWayPopulatorsTest, GroupFlagFollowsTheNode) {
  auto node = Ready<UiDataStorageNodeToggleGroup>("choices");
  auto& group = Widget<platform::ToggleGroup>("Group");
  // The flag is authored as true so that keeping it for an unassigned node and then taking false
  // from the node are both visible.
  group.set_allowSwitchOff(true);
  auto* p = group.sceneObject().AddComponent<UiToggleGroupPopulator>();
  p->toggleGroupData = node;
  p->toggleGroup = platform::Ref<platform::ToggleGroup>(&group);
  Step();
  EXPECT_TRUE(group.allowSwitchOff());
  node->allowSwitchOff.SetValue(false);
  Step();
  EXPECT_FALSE(group.allowSwitchOff());
  EXPECT_EQ(p->ToggleGroupComponent(), &group);
}

TEST_F(TwoWayPopulatorsTest, MissingWidgetOrNodeLeavesEachDisabled) {
  auto toggleNode = Ready<UiDataStorageNodeToggle>("t");
  auto* t = Widget<platform::Toggle>("T").sceneObject().AddComponent<UiTogglePopulator>();
  // The toggle gets a node but no widget, the slider and the field a widget but no node, and the
  // group neither.
  t->toggleData = toggleNode;
  auto& slider = Widget<platform::Slider>("S");
  auto* s = slider.sceneObject().AddComponent<UiSliderPopulator>();
  s->slider = platform::Ref<platform::Slider>(&slider);
  auto& field = Widget<platform::RichInputField>("F");
  auto* f = field.sceneObject().AddComponent<UiInputPopulator>();
  f->inputField = platform::Ref<platform::RichInputField>(&field);
  auto* g = Widget<platform::ToggleGroup>("G").sceneObject().AddComponent<UiToggleGroupPopulator>();
  Step(2);
  for (UiPopulator* p : std::initializer_list<UiPopulator*>{t, s, f, g}) {
    EXPECT_FALSE(p->enabled());
    EXPECT_FALSE(p->WasSetup());
  }
}

// ---- slider -------------------------------------------------------------------------

TEST_F(TwoWayPopulatorsTest, SliderRoundTripAndItsRangeTakenOnce) {
  auto node = Ready<UiDataStorageNodeSlider>("volume");
  // The authored value 0 lies below this range, so applying the range moves the slider to 10
  // before the node's 12 arrives. That intermediate 10 must reach neither the node nor the action.
  node->minimumValue.SetValue(10);
  node->maximumValue.SetValue(20);
  node->value.SetValue(12);
  std::vector<float> changes;
  node->valueChangedAction += [&changes](float v) { changes.push_back(v); };
  auto& slider = Widget<platform::Slider>("Slider");
  auto* p = slider.sceneObject().AddComponent<UiSliderPopulator>();
  p->sliderData = node;
  p->slider = platform::Ref<platform::Slider>(&slider);
  Step();
  EXPECT_FLOAT_EQ(slider.minValue(), 10);
  EXPECT_FLOAT_EQ(slider.maxValue(), 20);
  EXPECT_FLOAT_EQ(slider.value(), 12);

  // Setting the widget's value raises its change event, which stores 15 in the node at once.
  slider.set_value(15);  // the user's change
  EXPECT_FLOAT_EQ(node->value.Value(), 15);
  node->value.SetValue(18);  // game code's
  Step();
  EXPECT_FLOAT_EQ(slider.value(), 18);
  EXPECT_EQ(changes, (std::vector<float>{12, 15, 18}))
      << "the range clamping the authored 0 is not reported; the node's 12 comes back through the widget";

  node->minimumValue.SetValue(0);
  node->maximumValue.SetValue(100);
  node->value.SetValue(50);
  // The widget still has its range of 10 to 20, so 50 is cut to 20 and that change is written
  // back. Code that later widens the node's range must therefore expect its value to be
  // overwritten.
  Step();
  EXPECT_FLOAT_EQ(slider.maxValue(), 20) << "a later range stays off the widget";
  EXPECT_FLOAT_EQ(slider.value(), 20);
  EXPECT_FLOAT_EQ(node->value.Value(), 20) << "the slider's clamp comes back to the node";
  EXPECT_EQ(p->SliderComponent(), &slider);
}

// ---- input field ----------------------------------------------------------------------

class InputPopulatorTest : public TwoWayPopulatorsTest {
 protected:
  InputPopulatorTest() {
    node = Ready<UiDataStorageNodeInput>("name");
    // Both events go into one journal with a prefix each, so a test can check their order relative
    // to one another as well as their texts.
    node->StringValueHasChanged += [this](const std::string& t) { journal.push_back("changed:" + t); };
    node->InputHasCompleted += [this](const std::string& t) { journal.push_back("completed:" + t); };
    field = &Widget<platform::RichInputField>("Field");
    field->SetTextWithoutNotify("authored");
    field->set_characterLimit(30);
  }
  // As a loaded panel has it: the fields are set before the first enable.
  UiInputPopulator& Bind() {
    // On an active object the component would be enabled as soon as it was added, before its node
    // and field were assigned. Enabling is also when the field gets its focus.
    field->sceneObject().SetActive(false);
    auto* p = field->sceneObject().AddComponent<UiInputPopulator>();
    p->inputData = node;
    p->inputField = platform::Ref<platform::RichInputField>(field);
    field->sceneObject().SetActive(true);
    return *p;
  }
  platform::OnScreenKeyboard& Keyboard() { return Device().Keyboard(); }

  AssetRef<UiDataStorageNodeInput> node;
  platform::RichInputField* field = nullptr;
  std::vector<std::string> journal;
};

TEST_F(InputPopulatorTest, SettingsAndTextComeFromTheNodeElseStayAsAuthored) {
  // The other settings stay unassigned, so a single refresh shows the node's content type beside
  // the authored text and limit.
  node->contentType.SetValue(UiDataStorageNodeInput::ContentType::EmailAddress);
  Bind();
  Step();
  EXPECT_EQ(field->text(), "authored");
  EXPECT_EQ(field->characterLimit(), 30);
  EXPECT_EQ(field->contentType(), platform::RichInputField::ContentType::EmailAddress);

  // Observed: applied as they change, not in later frames.
  node->characterLimitValue.SetValue(5);
  // No Step precedes this check: the new limit is applied inside SetValue, and 5 cuts "authored"
  // to "autho".
  EXPECT_EQ(field->characterLimit(), 5);
  EXPECT_EQ(field->text(), "autho") << "the field cuts its text to a new limit";
  node->lineLimitValue.SetValue(3);
  EXPECT_EQ(field->lineLimit(), 3);
  node->stringValue.SetValue(std::string("Ada"));
  EXPECT_EQ(field->text(), "Ada");
}

TEST_F(InputPopulatorTest, SubmitRaisesEndOfEditThenCompletionAndStoresNothing) {
  node->stringValue.SetValue(std::string("Ann"));
  Bind();
  Step();
  ASSERT_TRUE(field->isFocused()) << "enabling focuses the field";
  ASSERT_NE(Keyboard().Current(), nullptr);
  EXPECT_EQ(Keyboard().Current()->options().keyboardType, platform::TouchScreenKeyboardType::Default);
  // The braces and tags are there to show that typed text reaches the events and the field without
  // being formatted or stripped.
  Keyboard().Type("{coins} <b>Ada</b>");
  Keyboard().Finish();
  // What the keyboard did is taken up by the field during the frame, so the journal is read after
  // it.
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"completed:{coins} <b>Ada</b>", "changed:{coins} <b>Ada</b>"}))
      << "as typed, submit first";
  // The node keeps "Ann" while the field shows the typed text. Code that wants the input has to
  // take it from the events.
  EXPECT_EQ(node->stringValue.Value(), std::optional<std::string>("Ann"));
  EXPECT_EQ(field->text(), "{coins} <b>Ada</b>");

  journal.clear();
  field->ActivateInputField();
  // Losing focus ends the edit without a submit, so the end-of-edit event comes alone. Clearing
  // the journal first keeps the earlier pair out of the comparison.
  Keyboard().LoseFocus();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"changed:{coins} <b>Ada</b>"})) << "an edit ended without submit";
}

TEST_F(InputPopulatorTest, ReEnablingFocusesTheFieldAgain) {
  UiInputPopulator& p = Bind();
  Step();
  // Field and keyboard are both released first, so the focus found below can only come from
  // enabling again. It has to come within that call, as no frame is stepped.
  field->DeactivateInputField();
  Keyboard().Cancel();
  p.set_enabled(false);
  p.set_enabled(true);
  EXPECT_TRUE(field->isFocused());
  EXPECT_NE(Keyboard().Current(), nullptr);
}

TEST_F(InputPopulatorTest, ContentTypesConvertByNameAndAnUnknownOneIsAnArgumentError) {
  using Node = UiDataStorageNodeInput::ContentType;
  // The round trip covers each declared value. Comparing names and not numbers allows the two
  // enumerations to be numbered differently.
  for (Node type : platform::EnumValues<Node>()) {
    const auto converted = UiInputPopulator::ToFieldContentType(type);
    EXPECT_EQ(platform::EnumToString(converted), platform::EnumToString(type));
    EXPECT_EQ(UiInputPopulator::ToNodeContentType(converted), type);
  }
  Bind();
  Step();
  try {
    // The field's conversion runs as an observer inside SetValue, so its exception comes out of
    // the assignment. It is thrown before the field is written, which is why the field still has
    // its old type.
    node->contentType.SetValue(Node(42));
    ADD_FAILURE() << "42 converted";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Requested value '42' was not found.");
  }
  EXPECT_EQ(field->contentType(), platform::RichInputField::ContentType::Standard) << "the field keeps its type";
}

TEST_F(InputPopulatorTest, DestroyingTakesEverySubscriptionOff) {
  UiInputPopulator& p = Bind();
  Step();
  // The node and the field outlive the populator, so a subscription left on either would call into
  // a destroyed object. The assignments below try this out, and the empty event lists confirm it
  // for both sides.
  platform::DestroyNow(&p);
  node->stringValue.SetValue(std::string("later"));
  node->contentType.SetValue(UiDataStorageNodeInput::ContentType::Pin);
  EXPECT_EQ(field->text(), "authored");
  EXPECT_EQ(field->contentType(), platform::RichInputField::ContentType::Standard);
  EXPECT_TRUE(node->stringValue.onChanged.IsEmpty());
  EXPECT_TRUE(node->contentType.onChanged.IsEmpty());
  EXPECT_TRUE(field->onEndEdit.IsEmpty());
  EXPECT_TRUE(field->onSubmit.IsEmpty());
}

TEST_F(InputPopulatorTest, RegisterMovesTheSubscriptionsToTheNewNode) {
  UiInputPopulator& p = Bind();
  Step();
  auto other = Node<UiDataStorageNodeInput>("other");
  // The limit is assigned before the node is registered, so no change event will announce it;
  // Register has to apply the new node's current values itself.
  other->characterLimitValue.SetValue(2);
  p.Register(other.get());
  EXPECT_EQ(field->characterLimit(), 2);
  // The old node is still alive, so its lists are empty because Register unsubscribed and not
  // because the node went away.
  EXPECT_TRUE(node->stringValue.onChanged.IsEmpty());
  EXPECT_TRUE(node->characterLimitValue.onChanged.IsEmpty());
  // Two characters fit the limit of 2, so the text arrives uncut and shows that the new node is
  // being observed.
  other->stringValue.SetValue(std::string("xy"));
  EXPECT_EQ(field->text(), "xy");
  EXPECT_THROW(p.Register(Node<UiDataStorageNodeToggle>("toggle").get()), InvalidCastException);
}

}  // namespace
}  // namespace tv::ui::populators::testing
