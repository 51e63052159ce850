// Canvas, layout and input nodes: the enable node's sequence through its flag's
// events, the canvas group's tap route through the UI manager's input module,
// the combined group's inside and outside taps by the pressable object, the
// opacity glide, the input callbacks, and the authored forms (the older sort
// order key, the nested enumeration values).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/input/standalone_input_module_extended.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Tap = StandaloneInputModuleExtended::TouchedObjectInfo;
using State = UiDataStorageNodeEnable::State;

// Tests share one pattern: Start brings up the UI, nodes are filed in the asset, Initialise hooks
// them to the UI, and then a flag change or an invoked module event must show up in a recorded
// trace. Shutdown has to end that listening, which is checked by firing the same trigger once more
// and finding the trace unchanged. The opacity and input cases need neither UI nor asset, and the
// last test reads its nodes from an authored file instead of building them.
class CanvasNodesTest : public UiNodesFixture {
 protected:
  // The id becomes both the lookup identifier and the object's name. File nodes before
  // asset->Initialise, as the tests do, so that the one call covers them.
  template <class T>
  platform::AssetRef<T> Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  // Returning a reference means a missing module ends the test with an exception and a message,
  // not with a null dereference at the call site.
  StandaloneInputModuleExtended& Module() {
    StandaloneInputModuleExtended* module = Ui().InputModule();
    if (!module) throw InvalidOperationException("no input module");
    return *module;
  }
  // Leaving out the pressable object gives a tap whose related object is null, so code that places
  // the tap has just the touched object to go by.
  static Tap TapOn(platform::SceneObject* touched, platform::SceneObject* pressable = nullptr) {
    Tap tap;
    tap.touchedObject = platform::Ref<platform::SceneObject>(touched);
    tap.relatedPressableObject = platform::Ref<platform::SceneObject>(pressable);
    return tap;
  }
  platform::AssetRef<UiDataStorageAsset> asset = UiDataStorageAsset::Create();
};

// ---- enable -------------------------------------------------------------------------------

TEST_F(CanvasNodesTest, EnableFollowsItsFlagThroughEveryEvent) {
  Start();
  auto node = Node<UiDataStorageNodeEnable>("enable");
  node->enabledSelf.constantValue = true;  // authored: no effect on the state
  node->enabledSelf.constantValueSet = true;
  std::vector<State> states;
  // The handler reads the state during the event, so the trace shows what a listener would see at
  // that moment, including repeated reports of the same state.
  node->stateSetAction += [&] { states.push_back(node->CurrentState()); };
  asset->Initialise(&Ui());
  EXPECT_THAT(states, IsEmpty());
  EXPECT_EQ(node->CurrentState(), State::Default);

  node->enabledSelf.SetValue(true);  // a change from the default false, then the first set
  // One call gives two entries: the value went from false to true, and the flag went from
  // unassigned to assigned. Both events find the flag already true, so both read Enabled.
  EXPECT_THAT(states, ElementsAre(State::Enabled, State::Enabled));
  node->enabledSelf.SetValue(false);
  node->enabledSelf.SetValue(false);  // no change, no first set
  EXPECT_THAT(states, ElementsAre(State::Enabled, State::Enabled, State::Disabled));
  // Puts true back so that Unset has a value change to report as well as the loss of the
  // assignment.
  node->enabledSelf.SetValue(true);
  states.clear();
  node->enabledSelf.Unset();  // back to the default false first, then unset
  // During the first event the flag still counts as assigned, now with false, hence Disabled. The
  // second comes once the assignment is gone, hence Default.
  EXPECT_THAT(states, ElementsAre(State::Disabled, State::Default));
  EXPECT_EQ(node->CurrentStateString(), "Default");

  states.clear();
  node->enabledSelf.SetValue(false);  // a first set to false: once
  // The unset flag already reads false, so the value does not change and just the first-set event
  // fires, against two events for a first set to true.
  EXPECT_THAT(states, ElementsAre(State::Disabled));

  asset->Shutdown();
  states.clear();
  // The flag last held false, so this is a real change that would have been reported before the
  // shutdown.
  node->enabledSelf.SetValue(true);
  EXPECT_THAT(states, IsEmpty()) << "not listening after shutdown";
}

// ---- canvas group taps --------------------------------------------------------------------

TEST_F(CanvasNodesTest, CanvasGroupRoutesValidTapsThroughItsPopulator) {
  Start();
  auto group = Node<UiDataStorageNodeCanvasGroup>("group");
  asset->Initialise(&Ui());
  platform::SceneObject* button = platform::SceneObject::Create("Button");
  const Tap tap = TapOn(button);

  std::vector<std::string> trace;
  // Kept in a variable because it is added, cleared and added again below. It dereferences the
  // touched object, so taps that reach it must carry one.
  auto handler = [&](bool inside, const Tap& t) {
    trace.push_back(std::string(inside ? "inside " : "outside ") + t.touchedObject->name());
  };
  // No populator: the game's handler never hears, and no child is hit.
  group->validUiTapAction += handler;
  Module().validTapOnUiObjectEvent.Invoke(tap);
  EXPECT_THAT(trace, IsEmpty());
  EXPECT_FALSE(group->CheckValidUiTapOnChild(tap));

  // A populator but no handler: the populator is not even asked.
  group->validUiTapAction.Clear();
  int asked = 0;
  // Captured by reference, so changing it later alters the populator's reply without registering
  // another one.
  bool answer = true;
  group->processValidUiTapAction += [&](const Tap&, const UiDataStorageNodeCanvasGroup::Answer& reply) {
    ++asked;
    // The reply has to be given here, while the check is still running.
    reply(answer);
  };
  Module().validTapOnUiObjectEvent.Invoke(tap);
  EXPECT_EQ(asked, 0);
  // Asked directly, the group does consult the populator even with no handler attached, so the
  // counter goes from 0 to 1. Just the event route skips the question when nobody would hear the
  // answer.
  EXPECT_TRUE(group->CheckValidUiTapOnChild(tap));
  EXPECT_EQ(asked, 1);

  // Both: the populator's answer reaches the handler with the tap.
  group->validUiTapAction += handler;
  Module().validTapOnUiObjectEvent.Invoke(tap);
  answer = false;
  Module().validTapOnUiObjectEvent.Invoke(tap);
  EXPECT_THAT(trace, ElementsAre("inside Button", "outside Button"));
  EXPECT_FALSE(group->CheckValidUiTapOnChild(tap));

  asset->Shutdown();
  // Handler and populator are both still attached, so an unchanged trace means the group itself
  // dropped its subscription to the module.
  Module().validTapOnUiObjectEvent.Invoke(tap);
  EXPECT_EQ(trace.size(), 2u) << "no longer listening to the input module";
}

// The populator stores the reply instead of calling it, so the check ends without an answer and
// must come out false. The stored copy outlives the check, and calling it afterwards must still be
// possible.
TEST_F(CanvasNodesTest, OnlyAnswersBeforeTheCheckReturnsCount) {
  Start();
  auto group = Node<UiDataStorageNodeCanvasGroup>("group");
  UiDataStorageNodeCanvasGroup::Answer later;
  group->processValidUiTapAction += [&](const Tap&, const UiDataStorageNodeCanvasGroup::Answer& reply) {
    later = reply;
  };
  EXPECT_FALSE(group->CheckValidUiTapOnChild(TapOn(nullptr)));
  ASSERT_TRUE(static_cast<bool>(later));
  // A late answer goes nowhere harmful.
  later(true);
}

// The node does not place taps itself: it hands them to the populator's event, and the populator
// reports back through OnValidUiTap, whose bool picks which of the two click actions fires.
TEST_F(CanvasNodesTest, CombinedGroupPlacesTapsByThePressableObject) {
  Start();
  auto combined = Node<UiDataStorageNodeCombinedCanvasGroup>("combined");
  asset->Initialise(&Ui());
  platform::SceneObject* panel = platform::SceneObject::Create("Panel");
  platform::SceneObject* row = platform::SceneObject::Create("Row", panel->transform());
  // The button is a grandchild of the panel, so counting it as inside takes a walk up the
  // ancestors, not just a look at the direct parent.
  platform::SceneObject* button = platform::SceneObject::Create("Button", row->transform());
  platform::SceneObject* elsewhere = platform::SceneObject::Create("Elsewhere");
  const std::vector<const platform::SceneObject*> groups{panel};

  // The populator's part: place each tap and report it.
  combined->validTapOnUiObjectEventForPopulator += [&](const Tap& tap) {
    combined->OnValidUiTap(UiDataStorageNodeCombinedCanvasGroup::IsTapInside(tap, groups));
  };
  std::vector<std::string> trace;
  combined->onCanvasGroupCombinedClicked += [&] { trace.push_back("inside"); };
  combined->onOutsideCanvasGroupClicked += [&] { trace.push_back("outside"); };

  // With no pressable object the touched one decides: button, row, panel leads to a listed group,
  // so this is inside.
  Module().validTapOnUiObjectEvent.Invoke(TapOn(button));
  Module().validTapOnUiObjectEvent.Invoke(TapOn(elsewhere, button)) ;  // the graphic outside, its button inside
  Module().validTapOnUiObjectEvent.Invoke(TapOn(button, elsewhere));   // the pressable object decides
  // The group's own object counts as inside, not just its descendants.
  Module().validTapOnUiObjectEvent.Invoke(TapOn(panel));
  // Neither object is present, so nothing leads to a group and the tap falls outside.
  Module().validTapOnUiObjectEvent.Invoke(TapOn(nullptr));
  EXPECT_THAT(trace, ElementsAre("inside", "inside", "outside", "inside", "outside"));

  asset->Shutdown();
  Module().validTapOnUiObjectEvent.Invoke(TapOn(button));
  EXPECT_EQ(trace.size(), 5u);
}

// ---- opacity --------------------------------------------------------------------------------

TEST_F(CanvasNodesTest, OpacityGlidesByUiTimeAndSnapsWithinOneStep) {
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float current, target, duration, dt, expected;
  };
  // The step is dt / duration. 0.1 / 0.5 is 0.2, taking 0 to 0.2 and 1 to 0.8. 0.25 / 0.5 is 0.5,
  // more than the 0.1 left from 0.9, so the result is the target and not 1.4. With the tiny
  // duration dt is 0, so a plain step would never move; the target must be returned all the same.
  const Case cases[] = {
      {0, 1, 0.5f, 0.1f, 0.2f},     // a fifth of the way per tenth of a second
      {1, 0, 0.5f, 0.1f, 0.8f},     // and downwards
      {0.9f, 1, 0.5f, 0.25f, 1},    // less than one step left: arrives
      {0, 1, 0, 0.1f, 1},           // no duration: at once
      {0, 1, -1, 0.1f, 1},
      {0, 1, tiny, 0.0f, 1},        // not above the smallest positive float
      {0.3f, 0.3f, 0.5f, 0.1f, 0.3f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(UiDataStorageNodeCanvasGroup::MoveAlphaTowards(c.current, c.target, c.duration, c.dt), c.expected)
        << c.current << " -> " << c.target << " over " << c.duration;
  }
  // Over frames of UI time a full change takes the duration.
  float alpha = 0;
  int frames = 0;
  // The frame limit keeps a glide that never arrives from hanging the test.
  while (alpha < 1 && frames < 100) {
    // The step is 0.125 / 0.5 = 0.25, which a float holds exactly: 0.25, 0.5, 0.75, 1. That makes
    // the count of 4 free of rounding.
    alpha = UiDataStorageNodeCanvasGroup::MoveAlphaTowards(alpha, 1, 0.5f, 0.125f);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
}

// ---- input ----------------------------------------------------------------------------------

TEST_F(CanvasNodesTest, InputReportsEveryEditAndTheEnd) {
  // Created outside the asset and without Start, since the callbacks need no running UI.
  auto input = platform::DataObject::CreateInstance<UiDataStorageNodeInput>();
  std::vector<std::string> trace;
  input->StringValueHasChanged += [&](const std::string& text) { trace.push_back("edit " + text); };
  input->InputHasCompleted += [&](const std::string& text) { trace.push_back("done " + text); };
  // Calls the node's entry points directly. An edit carries the whole text so far, and completing
  // does not add another edit entry.
  input->OnChanged("a");
  input->OnChanged("ab");
  input->OnComplete("ab");
  EXPECT_THAT(trace, ElementsAre("edit a", "edit ab", "done ab"));
}

TEST_F(CanvasNodesTest, AuthoredFormsIncludingTheOlderSortOrderKey) {
  // The nodes are listed by type in mapEntryList and point by id into objects. The first canvas
  // uses the key sortingOrder and the second sortOrder; both must land in the same field.
  // Enumeration values are written by name.
  Files().Add("ui/data/canvas.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeCanvas", "value": [{"ref": 2}, {"ref": 3}]},
                   {"key": "UiDataStorageNodeInput", "value": [{"ref": 4}]},
                   {"key": "UiDataStorageNodeAspectRatioFitter", "value": [{"ref": 5}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeCanvas", "name": "old", "fields": {"identifier": "old",
                     "sortingOrder": 7, "enableSorting": true}},
                   {"id": 3, "type": "UiDataStorageNodeCanvas", "name": "new", "fields": {"identifier": "new",
                     "sortOrder": 9}},
                   {"id": 4, "type": "UiDataStorageNodeInput", "name": "name", "fields": {"identifier": "name",
                     "contentType": "EmailAddress", "characterLimitValue": 20}},
                   {"id": 5, "type": "UiDataStorageNodeAspectRatioFitter", "name": "fit", "fields": {
                     "identifier": "fit", "aspectMode": "EnvelopeParent", "aspectRatio": 1.5}}]})");
  // The path is given without the .asset.json ending under which the file was added.
  auto loaded = engine().GetResources().LoadOrThrow("ui/data/canvas", &platform::TypeOf<UiDataStorageAsset>());
  auto* tree = dynamic_cast<UiDataStorageAsset*>(loaded.get());
  ASSERT_NE(tree, nullptr);
  auto canvases = tree->GetSpecificDataStorage<UiDataStorageNodeCanvas>();
  ASSERT_EQ(canvases.size(), 2u);
  // Results follow the order of the authored list, refs 2 then 3, so index 0 is the canvas with
  // the older key.
  EXPECT_EQ(canvases[0]->sortOrder.Value(), 7);
  EXPECT_TRUE(canvases[0]->enableSorting.Value());
  EXPECT_EQ(canvases[1]->sortOrder.Value(), 9);
  auto inputs = tree->GetSpecificDataStorage<UiDataStorageNodeInput>();
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0]->contentType.Value(), UiDataStorageNodeInput::ContentType::EmailAddress);
  EXPECT_EQ(inputs[0]->characterLimitValue.Value(), 20);
  // The file does not mention this field, and it must stay unassigned rather than become an
  // assigned zero.
  EXPECT_FALSE(inputs[0]->lineLimitValue.Assigned());
  auto fitters = tree->GetSpecificDataStorage<UiDataStorageNodeAspectRatioFitter>();
  ASSERT_EQ(fitters.size(), 1u);
  EXPECT_EQ(fitters[0]->aspectMode.Value(), AspectMode::EnvelopeParent);
  EXPECT_FLOAT_EQ(fitters[0]->aspectRatio.Value(), 1.5f);
}

}  // namespace
}  // namespace tv::ui::testing
