// Selector nodes: callbacks, enumeration, bitmask and animated kinds, and the
// fixed kinds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/audio/audio_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui::testing {

enum class Letters { A = 1, B = 2, C = 4, AB = 3 };
// AB is A and B together (1 | 2 = 3) with a name of its own. It is declared last, but
// StateStringList goes by value and puts it between B and C.
TV_FLAGS_ENUM(Letters, A, B, C, AB)
enum class Phase3 { Intro = 0, Loop = 1, Outro = 2 };
TV_ENUM(Phase3, Intro, Loop, Outro)
enum class Signed { Minus = -1, Zero = 0 };
// Minus is -1, which does not fit a UInt32. The selector built on this enum is there for the
// overflow checks in the bitmask test.
TV_FLAGS_ENUM(Signed, Minus, Zero)

class LettersSelector : public UiDataStorageNodeSelectorBitmaskEnumeration<Letters> {
  TV_REFLECTABLE(LettersSelector);
};
TV_UI_SELECTOR_BITMASK_TYPE(LettersSelector, "Tarvolin.UI.Tests")

class SignedSelector : public UiDataStorageNodeSelectorBitmaskEnumeration<Signed> {
  TV_REFLECTABLE(SignedSelector);
};
TV_UI_SELECTOR_BITMASK_TYPE(SignedSelector, "Tarvolin.UI.Tests")

class PhaseSelector : public UiDataStorageNodeSelectorAnimationEnumeration<Phase3> {
  TV_REFLECTABLE(PhaseSelector);

 public:
  std::vector<BaseAudio> triggers;
  // Returns a copy of the list as it is at the time of the call, so a test may go on adding
  // records after the node is filed and initialised.
  std::vector<BaseAudio> BaseAudioTriggers() const override { return triggers; }
};
TV_UI_SELECTOR_ENUMERATION_TYPE(PhaseSelector, "Tarvolin.UI.Tests")

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ActionState = UiDataStorageNode::ActionState;

class UiSelectorTest : public UiNodesFixture {
 protected:
  UiSelectorTest() {
    auto& r = platform::TypeRegistry::Instance();
    r.AddEnum<Letters>("Tarvolin.UI.Tests");
    r.AddEnum<Phase3>("Tarvolin.UI.Tests");
    r.AddEnum<Signed>("Tarvolin.UI.Tests");
    // A registered name is what a tree may use as a node type; the last test loads a
    // LettersSelector by that name.
    r.Add<LettersSelector>();
    r.Add<SignedSelector>();
    r.Add<PhaseSelector>();
  }
  // Every callback of the selector, in the order they came.
  void Trace(UiDataStorageNodeSelector& s) {
    // Each callback writes a label and the text it was given. All traced selectors write to the
    // same vector, so one check can cover several of them, but their entries cannot be told apart.
    s.stateSetAction += [this] { trace.push_back("set"); };
    s.stateStartedAction += [this](const std::string& v) { trace.push_back("started " + v); };
    s.stateCompleteAction += [this](const std::string& v) { trace.push_back("complete " + v); };
    s.StateChangeHasStarted += [this](const std::string& v) { trace.push_back("change started " + v); };
    s.StateChangeHasEnded += [this](const std::string& v) { trace.push_back("change ended " + v); };
  }
  template <class T>
  std::string ErrorOf(T&& call) {
    try {
      call();
    } catch (const Exception& e) {
      return std::string(e.KindName()) + ": " + e.Message();
    }
    return "<none>";
  }
  std::vector<std::string> trace;
};

TEST_F(UiSelectorTest, TheFivePhaseCallbacks) {
  auto toggle = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorToggle>();
  toggle->StateSet();  // nobody listens: nothing
  Trace(*toggle);
  toggle->StateSet();
  toggle->OnStateStarted("On");
  toggle->OnStateComplete("On");
  // The text is handed on as it comes, here two names joined by a bar. This base callback does not
  // check it against the states.
  toggle->OnStateChangeStated("On|Off");
  toggle->OnStateChangeEnded("On|Off");
  EXPECT_THAT(trace, ElementsAre("set", "started On", "complete On", "change started On|Off", "change ended On|Off"));
}

TEST_F(UiSelectorTest, EnumerationAndToggleStates) {
  auto toggle = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorToggle>();
  Trace(*toggle);
  EXPECT_TRUE(toggle->CurrentBooleanState());  // On is the zero value
  EXPECT_EQ(toggle->CurrentStateString(), "On");
  toggle->CurrentState(UiDataStorageNodeSelectorToggle::State::On);  // same state: raised anyway
  EXPECT_THAT(trace, ElementsAre("set"));
  EXPECT_EQ(toggle->CurrentStateString(), "On");
  // The boolean maps true to On, which is 0, and false to Off, which is 1, so it is the reverse of
  // the numeric value.
  toggle->CurrentBooleanState(false);
  EXPECT_EQ(toggle->CurrentStateString(), "Off");
  EXPECT_THAT(trace, ElementsAre("set", "set"));
  EXPECT_THAT(toggle->StateStringList(), ElementsAre("On", "Off"));
  EXPECT_EQ(toggle->GetState("Off"), UiDataStorageNodeSelectorToggle::State::Off);
  // A member may be given by name or by its number as text: "1" is Off. Text that is neither
  // throws instead of falling back to a state.
  EXPECT_EQ(toggle->GetState("1"), UiDataStorageNodeSelectorToggle::State::Off);
  EXPECT_THROW(toggle->GetState("Sideways"), ArgumentException);
  // The string setter refuses even a valid name, because this kind is set through its typed
  // setter; the message points there.
  EXPECT_EQ(ErrorOf([&] { toggle->CurrentStateString("On"); }),
            "InvalidOperationException: Set the state with 'CurrentState'");
  // A value without a member reads as its number.
  toggle->CurrentState(static_cast<UiDataStorageNodeSelectorToggle::State>(7));
  EXPECT_EQ(toggle->CurrentStateString(), "7");

  auto quadrant = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorQuadrant>();
  using Q = UiDataStorageNodeSelectorQuadrant::Quadrant;
  // Read from the four results, the first argument chooses bottom over top and the second left
  // over right: true and false give BottomRight.
  EXPECT_EQ(UiDataStorageNodeSelectorQuadrant::GetQuadrant(true, true), Q::BottomLeft);
  EXPECT_EQ(UiDataStorageNodeSelectorQuadrant::GetQuadrant(false, true), Q::TopLeft);
  EXPECT_EQ(UiDataStorageNodeSelectorQuadrant::GetQuadrant(true, false), Q::BottomRight);
  EXPECT_EQ(UiDataStorageNodeSelectorQuadrant::GetQuadrant(false, false), Q::TopRight);
  EXPECT_THAT(quadrant->StateStringList(), ElementsAre("BottomLeft", "TopLeft", "TopRight", "BottomRight"));
}

TEST_F(UiSelectorTest, BitmaskTable) {
  auto letters = platform::DataObject::CreateInstance<LettersSelector>();
  Trace(*letters);
  EXPECT_TRUE(letters->StateEmpty());
  EXPECT_EQ(letters->CurrentStateString(), "");
  EXPECT_TRUE(letters->SetState(Letters::C));
  EXPECT_TRUE(letters->SetState(Letters::A));
  // The bits are 4 and then 1, together 5, and the text lists the members from the lowest bit up.
  EXPECT_EQ(letters->CurrentStateString(), "A|C");  // by bits, not by the order set
  EXPECT_FALSE(letters->SetState(Letters::A));       // already set: nothing raised
  EXPECT_FALSE(letters->UnsetState(Letters::B));     // clear already
  EXPECT_THAT(trace, ElementsAre("set", "set"));
  // Every bit asked for must be set. With state 5 the question 5 holds; once C is cleared the
  // state is 1 and only half of it is left, so the answer turns false.
  EXPECT_TRUE(letters->HasState(static_cast<Letters>(5)));  // A and C
  EXPECT_TRUE(letters->UnsetState(Letters::C));
  EXPECT_FALSE(letters->HasState(static_cast<Letters>(5)));
  EXPECT_TRUE(letters->HasState(static_cast<Letters>(0)));  // a zero flag is always had
  // The state 1 lacks bit 2 of the 3 asked for, so this counts as a change. The text then names
  // the single bits, "A|B", and not the combined member AB.
  EXPECT_TRUE(letters->SetState(Letters::AB));               // only A set: sets both
  EXPECT_EQ(letters->CurrentStateString(), "A|B");
  // With false as second argument the call clears instead: 3 without bit 2 leaves 1, which is A.
  letters->SetState(Letters::B, false);
  EXPECT_EQ(letters->CurrentStateString(), "A");
  letters->ClearState();
  letters->ClearState();  // raised also when already empty
  EXPECT_EQ(letters->CurrentStateString(), "");
  // Seven raises: C set, A set, C cleared, AB set, B cleared and two calls of ClearState. The two
  // calls that returned false added none.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "set"), 7);
  // A bit with no member of its own reads as its number.
  letters->SetState(static_cast<Letters>(8 | 1));
  EXPECT_EQ(letters->CurrentStateString(), "A|8");
  // Lists the named members whatever the current state is, so the unnamed bit 8 is missing here
  // although the state text shows it.
  EXPECT_THAT(letters->StateStringList(), ElementsAre("A", "B", "AB", "C"));
  EXPECT_EQ(ErrorOf([&] { letters->CurrentStateString("A"); }),
            "InvalidOperationException: Set the state with 'AddState() or RemoveState()'");

  auto negative = platform::DataObject::CreateInstance<SignedSelector>();
  // The conversion to UInt32 fails for setting and for asking alike, so a negative member can be
  // neither stored nor tested.
  EXPECT_EQ(ErrorOf([&] { negative->SetState(Signed::Minus); }),
            "OverflowException: Value was either too large or too small for a UInt32.");
  EXPECT_THROW(negative->HasState(Signed::Minus), OverflowException);
}

TEST_F(UiSelectorTest, CompletionActionsContinueOrStop) {
  auto phase = platform::DataObject::CreateInstance<PhaseSelector>();
  Trace(*phase);
  std::vector<std::string> runs;
  // The actions are built on different target pointers, which keeps them apart when one that
  // returned Stop is taken off the list.
  auto keep = platform::Delegate<ActionState(Phase3)>(&runs, [&runs](Phase3 s) {
    runs.push_back("keep " + platform::EnumToString(s));
    return ActionState::Continue;
  });
  auto once = platform::Delegate<ActionState(Phase3)>(&phase, [&runs](Phase3 s) {
    runs.push_back("once " + platform::EnumToString(s));
    return ActionState::Stop;
  });
  phase->AddStateCompleteAction(keep);
  phase->AddStateCompleteAction(once);
  phase->AddStateCompleteAction(once);  // twice: runs twice, the first entry goes
  // All three entries run although the first Stop already removes one in the middle. Each Stop
  // takes one equal entry away, so 3 - 2 leaves just keep.
  phase->OnStateComplete("Loop");
  EXPECT_THAT(runs, ElementsAre("keep Loop", "once Loop", "once Loop"));
  EXPECT_EQ(phase->CompleteActionCount(), 1u);
  runs.clear();
  phase->OnStateComplete("Outro");
  EXPECT_THAT(runs, ElementsAre("keep Outro"));
  EXPECT_THAT(trace, ElementsAre("complete Loop", "complete Outro"));

  // An action added while the actions run counts from the next completion.
  runs.clear();
  auto adder = platform::Delegate<ActionState(Phase3)>(&trace, [&](Phase3) {
    runs.push_back("adder");
    phase->AddStateCompleteAction(keep);
    return ActionState::Stop;
  });
  phase->AddStateCompleteAction(adder);
  phase->OnStateComplete("Intro");
  EXPECT_THAT(runs, ElementsAre("keep Intro", "adder"));
  // Traced: keep and adder make 2, the keep added during the run makes 3, and the Stop of adder
  // brings it back to 2. Both that are left are keep, so the next completion would run it twice.
  EXPECT_EQ(phase->CompleteActionCount(), 2u);

  // An unknown state fails after the base callback, before any action.
  runs.clear();
  trace.clear();
  EXPECT_THROW(phase->OnStateComplete("Nowhere"), ArgumentException);
  EXPECT_THAT(trace, ElementsAre("complete Nowhere"));
  EXPECT_THAT(runs, IsEmpty());

  phase->OnShutdown();
  // Shutdown gives up the list of actions, and adding one afterwards throws instead of being
  // silently lost.
  EXPECT_THROW(phase->AddStateCompleteAction(keep), NullReferenceException);
}

TEST_F(UiSelectorTest, AudioTriggersPlayThroughTheUiManagerWithoutBlendOrDelay) {
  // Needed here, unlike in the other selector tests, because the sound goes out as a notification
  // of a real UI manager.
  Start();
  UiManager* manager = &Ui();
  auto asset = UiDataStorageAsset::Create();
  auto phase = platform::DataObject::CreateInstance<PhaseSelector>();
  asset->FileNode(phase);
  // Handing over the manager here is what connects the filed node with the listener below.
  asset->Initialise(manager);
  auto clip = std::make_shared<media::AudioClipProperties>("whoosh", 1.0f, false);
  // A record matches on phase and state together. The 2.5 is there to be ignored: had it been
  // passed on, the listener would have written "delay 2" after the cut to int.
  phase->triggers.push_back({PhaseSelector::Phase::Started, clip, Phase3::Intro, 2.5f});
  phase->triggers.push_back({PhaseSelector::Phase::Complete, clip, Phase3::Loop, 0});
  std::vector<std::string> played;
  struct Listener : framework::INotificationListener {} listener;
  manager->Listen<media::NotificationPlayAudioClip>(&listener, [&](const media::NotificationPlayAudioClip& n) {
    played.push_back(n.properties->clipName + " delay " + std::to_string(int(n.delay)));
  });
  phase->OnStateStarted("Intro");
  phase->OnStateStarted("Loop");  // no record for this phase and state
  phase->OnStateComplete("Loop");
  EXPECT_THAT(played, ElementsAre("whoosh delay 0", "whoosh delay 0"));
  EXPECT_EQ(clip->spatialBlend, 0.0f);
  // The listener is a local object, so it must be taken off the manager's list before the test
  // returns; the manager lives on in the fixture.
  manager->StopListener<media::NotificationPlayAudioClip>(&listener);
  asset->Shutdown();
}

TEST_F(UiSelectorTest, FixedKinds) {
  auto device = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorDevice>();
  Trace(*device);
  EXPECT_EQ(device->CurrentStateString(), "Android");
  device->CurrentStateString("iOS");  // ignored, silently
  EXPECT_EQ(device->CurrentStateString(), "Android");
  EXPECT_THAT(device->StateStringList(), ElementsAre("iOS", "Android", "Unknown"));

  auto generic = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorGeneric>();
  Trace(*generic);
  EXPECT_EQ(generic->CurrentStateString(), "");
  // This kind takes any text as its state. It has no fixed set to check against, so the list of
  // states stays empty.
  generic->CurrentStateString("Open");
  EXPECT_EQ(generic->CurrentStateString(), "Open");
  EXPECT_THAT(generic->StateStringList(), IsEmpty());

  auto index = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorIndex>();
  Trace(*index);
  EXPECT_EQ(index->CurrentStateString(), "0");
  // The list of texts ends at 31, but the index is not limited to it: 40 is stored and read back
  // unchanged.
  index->index.SetValue(40);
  EXPECT_EQ(index->CurrentStateString(), "40");  // past the list's "31"
  ASSERT_EQ(index->StateStringList().size(), 32u);
  EXPECT_EQ(index->StateStringList()[31], "31");
  // Two calls give the same address, so the list is one shared object and not built anew for each
  // caller.
  EXPECT_EQ(&UiDataStorageNodeSelectorIndex::EditorIndexList(), &UiDataStorageNodeSelectorIndex::EditorIndexList());
  EXPECT_EQ(ErrorOf([&] { index->CurrentStateString("3"); }),
            "InvalidOperationException: Set the index with index.Value");

  auto notch = platform::DataObject::CreateInstance<UiDataStorageNodeSelectorNotch>();
  notch->CurrentState(UiDataStorageNodeSelectorNotch::State::IPhoneX);
  EXPECT_EQ(notch->CurrentStateString(), "None");  // by the device, not the stored state
  EXPECT_EQ(ErrorOf([&] { notch->CurrentStateString("IPhoneX"); }),
            "InvalidOperationException: The Notch value cannot be set");
  // Device, generic and index share this trace, so it covers the ignored device text, the generic
  // state and the index change: unlike the toggle, these setters raise no "set".
  EXPECT_THAT(trace, ElementsAre());  // none of these raised a callback
}

TEST_F(UiSelectorTest, TreesNameTheKindsAndReadTheOlderStateKey) {
  // The map groups nodes by type and refers to them by id. The toggle's state is given by name
  // under currentState, the letters as a number: a bitmask of 5 is 4 + 1, which reads as A|C.
  Files().Add("ui/data/selectors.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeSelectorToggle", "value": [{"ref": 2}]},
                   {"key": "LettersSelector", "value": [{"ref": 3}]},
                   {"key": "UiDataStorageNodeRawText", "value": [{"ref": 4}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeSelectorToggle", "name": "sound",
                    "fields": {"identifier": "Sound", "currentState": "Off", "referenceList": [{"ref": 4}]}},
                   {"id": 3, "type": "LettersSelector", "name": "letters",
                    "fields": {"identifier": "Letters", "bitmask": 5}},
                   {"id": 4, "type": "UiDataStorageNodeRawText", "name": "label",
                    "fields": {"identifier": "Label", "text": "Sound"}}]})");
  auto asset = engine().GetResources().LoadOrThrow("ui/data/selectors", &platform::TypeOf<UiDataStorageAsset>());
  auto* tree = dynamic_cast<UiDataStorageAsset*>(asset.get());
  ASSERT_NE(tree, nullptr);
  auto toggles = tree->GetSpecificDataStorage<UiDataStorageNodeSelectorToggle>();
  ASSERT_EQ(toggles.size(), 1u);
  EXPECT_EQ(toggles[0]->CurrentStateString(), "Off");
  auto letters = tree->GetSpecificDataStorage<LettersSelector>();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0]->CurrentStateString(), "A|C");

  // A cloned selector's reference list points at the clone's own nodes.
  tree->Initialise(nullptr);
  UiDataStorageNode::ReferenceMap map;
  auto* label = toggles[0]->referenceList[0].get();
  ASSERT_NE(label, nullptr);
  // The label is held through its base type, so the runtime type is passed along to make the clone
  // the same kind as the original.
  auto labelClone = tree->AddNode(map, label->GetType(), *label, "1");
  // The pair must be in the map before the toggle is remapped, as this is how its reference finds
  // the label's clone. This form of AddNode leaves entering it to the caller.
  map.AddMapping(*label, *labelClone);
  auto toggleClone = tree->AddNode<UiDataStorageNodeSelectorToggle>(map, *toggles[0], "1");
  // A fresh clone needs this step to point at cloned nodes. It changes the clone only: the
  // original toggle still refers to the original label.
  toggleClone->RemapReferences(map);
  EXPECT_EQ(toggleClone->referenceList[0].get(), labelClone.get());
  EXPECT_EQ(toggles[0]->referenceList[0].get(), label);
  tree->Shutdown();
}

}  // namespace
}  // namespace tv::ui::testing
