// The selector populators: records matched by exact text with the first one
// winning and unknown names kept but never matching; "|"-joined states
// enabling the union of lists; alpha, sprite and colour per state with the
// set-up look as default; one template instance for states sharing a
// template; scrolling retried until the view is ready; pages sliding in and
// out, a change mid-way waiting for the slide; particle systems per state;
// legacy clips with and without animateAtStartup; several controller bools
// at once with transitions reported back; bool lists per state; controllers
// lacking a parameter warned about once; and warm polled frames that
// allocate nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/image.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/selector_animation_populators.hpp"
#include "ui/populators/selector_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui::populators::testing {

// One bit per mark, so that several can be set at once. The enumerator names are also the state
// names that records are matched against.
enum class Marks { A = 1, B = 2, C = 4 };
TV_FLAGS_ENUM(Marks, A, B, C)

// A bitmask selector: its state joins the set marks' names with "|".
class MarksSelector : public UiDataStorageNodeSelectorBitmaskEnumeration<Marks> {
  TV_REFLECTABLE(MarksSelector);
};
TV_UI_SELECTOR_BITMASK_TYPE(MarksSelector, "Tarvolin.UI.Tests")

namespace {

using platform::AssetRef;
using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vector3;
using ParameterType = platform::AnimatorControllerParameterType;

// The common base of the selector tests. A test makes a node with Generic or Bitmask, adds a
// populator with Populator, fills in its records and then steps frames. Handlers installed by
// Trace push into the fixture's trace, and TakeTrace hands that over.
class SelectorPopulatorsTest : public PopulatorsFixture {
 protected:
  SelectorPopulatorsTest() {
    auto& r = platform::TypeRegistry::Instance();
    // The enum and the selector type are registered before Start, so both are known by the time a
    // test asks for such a node.
    r.AddEnum<Marks>("Tarvolin.UI.Tests");
    r.Add<MarksSelector>();
    Start();
  }

  // A selector whose state is any text.
  AssetRef<UiDataStorageNodeSelectorGeneric> Generic(const std::string& state = "") {
    // The counter gives each node of a test its own name, so two calls return separate nodes and
    // not one shared state.
    auto node = Ready<UiDataStorageNodeSelectorGeneric>("generic" + std::to_string(++nodes_));
    node->CurrentStateString(state);
    return node;
  }
  AssetRef<MarksSelector> Bitmask() { return Ready<MarksSelector>("marks" + std::to_string(++nodes_)); }

  // Every callback the node raises, in order.
  void Trace(UiDataStorageNodeSelector& node) {
    // The handlers capture the fixture, and each call adds another set, so tracing the same node
    // twice would record its callbacks twice.
    node.stateStartedAction += [this](const std::string& v) { trace.push_back("started " + v); };
    node.stateCompleteAction += [this](const std::string& v) { trace.push_back("complete " + v); };
    node.StateChangeHasStarted += [this](const std::string& v) { trace.push_back("change started " + v); };
    node.StateChangeHasEnded += [this](const std::string& v) { trace.push_back("change ended " + v); };
  }
  // Returns what has been recorded and leaves the list empty, so each expectation covers just the
  // callbacks since the last take.
  std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

  // A populator of kind T on its own object under the canvas.
  template <class T>
  T& Populator(const AssetRef<UiDataStorageNodeSelector>& node) {
    auto& rect = Widget<platform::RectTransform>("Populator " + std::to_string(++objects_));
    auto* p = rect.sceneObject().AddComponent<T>();
    // Set after AddComponent and before the caller's first Step, which is when setup looks for the
    // node. Records are added in that same gap.
    p->selectorData = node;
    return *p;
  }
  SceneObject& Object(const std::string& name) { return Widget<platform::RectTransform>(name).sceneObject(); }

  std::vector<std::string> trace;

 private:
  int nodes_ = 0;
  int objects_ = 0;
};

// Fills in the state name and leaves the rest of the record at its defaults. Several tests rely on
// this for a record that matches but has nothing to show.
template <class TRecord>
TRecord Record(const std::string& state) {
  TRecord record;
  record.state = state;
  return record;
}

// ---- enable --------------------------------------------------------------------------

class EnableSelectorTest : public SelectorPopulatorsTest {
 protected:
  UiSelectorPopulatorEnable::State Shows(const std::string& state, std::vector<SceneObject*> objects) {
    auto record = Record<UiSelectorPopulatorEnable::State>(state);
    for (SceneObject* o : objects) record.enableList.emplace_back(o);
    return record;
  }
  // The active flags of the objects, as "1" and "0".
  static std::string Active(const std::vector<SceneObject*>& objects) {
    // Reads each object's own flag, not whether its parents are active, because the own flag is
    // what SetActive changes.
    std::string flags;
    for (const SceneObject* o : objects) flags += o->IsActiveSelf() ? '1' : '0';
    return flags;
  }
};

// A joined state is split into names, and the lists of the matching records are united. A record
// called "A|B" equals neither of the names "A" and "B", so it stays dark even while the state text
// is exactly "A|B".
TEST_F(EnableSelectorTest, AJoinedStateShowsBothListsAndASwitchKeepsOnlyWhatTheNewStateLists) {
  auto node = Bitmask();
  SceneObject& onlyA = Object("OnlyA");
  SceneObject& onlyB = Object("OnlyB");
  SceneObject& shared = Object("Shared");
  SceneObject& onlyC = Object("OnlyC");
  SceneObject& unknown = Object("Unknown");
  const std::vector<SceneObject*> all{&onlyA, &onlyB, &shared, &onlyC, &unknown};
  auto& p = Populator<UiSelectorPopulatorEnable>(node);
  p.stateList = {Shows("A", {&onlyA, &shared}), Shows("B", {&onlyB, &shared}), Shows("C", {&onlyC}),
                 // Names no mark: kept, never shown, not even for "A|B".
                 Shows("A|B", {&unknown})};

  // The steps run in order on the same node, so each expected row depends on the marks left by the
  // rows before it. The first row changes nothing and shows that objects listed by no current
  // state are switched off from the start.
  struct Change {
    std::function<void()> change;
    const char* state;
    const char* active;  // OnlyA OnlyB Shared OnlyC Unknown
  };
  const std::vector<Change> steps = {
      {[] {}, "", "00000"},
      {[&] { node->SetState(Marks::A); }, "A", "10100"},
      {[&] { node->SetState(Marks::B); }, "A|B", "11100"},
      {[&] { node->UnsetState(Marks::A); }, "B", "01100"},
      {[&] { node->SetState(Marks::C); }, "B|C", "01110"},
      {[&] { node->ClearState(); }, "", "00000"},
  };
  for (const Change& s : steps) {
    s.change();
    Step();
    ASSERT_TRUE(p.WasSetup());
    EXPECT_EQ(node->CurrentStateString(), s.state);
    // Shared is the telling column. It stays on from "A" to "A|B" to "B", because each of these
    // states has a list that contains it, although one of its two records drops out on the way.
    EXPECT_EQ(Active(all), s.active) << "in state \"" << s.state << "\"";
  }
  EXPECT_EQ(p.stateList.size(), 4u);
}

TEST_F(EnableSelectorTest, OnlyAChangeOfTheStateTouchesTheObjectsAndMatchingIsExact) {
  auto node = Generic("Open");
  SceneObject& open = Object("Open");
  SceneObject& shut = Object("Shut");
  auto& p = Populator<UiSelectorPopulatorEnable>(node);
  p.stateList = {Shows("Open", {&open}), Shows("Shut", {&shut})};
  Step();
  EXPECT_EQ(Active({&open, &shut}), "10");
  // Switched off past the populator while the state stays "Open". The enable member acts on a
  // change of state, so it does not turn the object on again, unlike the alpha member, which
  // rewrites its value in each frame.
  open.SetActive(false);
  Step(2);
  EXPECT_EQ(Active({&open, &shut}), "00") << "an unchanged state rewrites nothing";

  // These differ from the record's name in case or by a trailing space. Had one of them matched,
  // the object switched off above would have come on again.
  for (const char* other : {"open", "Open ", "OPEN"}) {
    node->CurrentStateString(other);
    Step();
    EXPECT_EQ(Active({&open, &shut}), "00") << other;
  }
  node->CurrentStateString("Shut");
  Step();
  EXPECT_EQ(Active({&open, &shut}), "01");
}

// Both operations edit the records directly and are called before the first Step, so they do not
// depend on setup. They change the lists of each record, not just the one for the current state.
TEST_F(EnableSelectorTest, DereferenceDropsDoomedObjectsAndReplaceSwapsAnInstanceEverywhere) {
  auto node = Generic("A");
  SceneObject& kept = Object("Kept");
  SceneObject& doomed = Object("Doomed");
  SceneObject& replacement = Object("Replacement");
  auto& p = Populator<UiSelectorPopulatorEnable>(node);
  p.stateList = {Shows("A", {&kept, &doomed}), Shows("B", {&doomed}), Shows("C", {&kept})};
  p.Dereference({&doomed}, {});
  ASSERT_EQ(p.stateList[0].enableList.size(), 1u);
  EXPECT_EQ(p.stateList[0].enableList[0].get(), &kept);
  // A record whose list has become empty stays in stateList, so the positions of the other records
  // do not move.
  EXPECT_TRUE(p.stateList[1].enableList.empty());
  EXPECT_EQ(p.stateList[2].enableList.size(), 1u);

  // Kept is listed under "A" and "C", and both entries must be swapped. The populator then drives
  // the replacement and has no further claim on the old object, which keeps the active flag it
  // had.
  p.ReplaceAllInstancesOfSceneObjectWith(&kept, Ref<SceneObject>(&replacement));
  EXPECT_EQ(p.stateList[0].enableList[0].get(), &replacement);
  EXPECT_EQ(p.stateList[2].enableList[0].get(), &replacement);
  Step();
  EXPECT_TRUE(replacement.IsActiveSelf());
  EXPECT_TRUE(kept.IsActiveSelf()) << "no longer listed: left alone";
}

// The refusal does not depend on the arguments or on setup: both lists are empty here and no frame
// has run. A caller that goes through mixed selector populators has to expect the exception from
// these members.
TEST_F(SelectorPopulatorsTest, EveryMemberButEnableRefusesDereference) {
  auto node = Generic();
  const std::vector<UiSelectorPopulator*> members = {
      &Populator<UiSelectorPopulatorAlpha>(node),       &Populator<UiSelectorPopulatorAnimation>(node),
      &Populator<UiSelectorPopulatorAnimator>(node),    &Populator<UiSelectorPopulatorBoolAnimator>(node),
      &Populator<UiSelectorPopulatorImage>(node),       &Populator<UiSelectorPopulatorImageColour>(node),
      &Populator<UiSelectorPopulatorPrefab>(node),      &Populator<UiSelectorPopulatorScrollView>(node),
      &Populator<UiSelectorPopulatorSlide>(node),       &Populator<UiParticleSelectorActivatePopulator>(node),
  };
  for (UiSelectorPopulator* p : members) {
    EXPECT_THROW(p->Dereference({}, {}), NotImplementedException) << p->TypeName();
  }
}

// ---- alpha ---------------------------------------------------------------------------

TEST_F(SelectorPopulatorsTest, AlphaIsTheFirstMatchingRecordsValueElseTheAlphaFoundAtSetup) {
  auto node = Generic();
  auto& group = Widget<platform::CanvasGroup>("Panel");
  // Must be set before the first Step, because setup reads the group's alpha as the default. A
  // later write to the group does not change defaultAlpha.
  group.set_alpha(0.8f);
  auto& p = Populator<UiSelectorPopulatorAlpha>(node);
  p.canvasGroup = Ref<platform::CanvasGroup>(&group);
  auto half = Record<UiSelectorPopulatorAlpha::State>("Half");
  half.alphaData.emplace().SetValue(0.5f);
  // Has the same name as the record before it and is not reached: "Half" shows 0.5 and not 0.1.
  auto shadowed = Record<UiSelectorPopulatorAlpha::State>("Half");
  shadowed.alphaData.emplace().SetValue(0.1f);
  auto bare = Record<UiSelectorPopulatorAlpha::State>("Bare");  // no value: counts as no match
  // The search stops at the first record with the right name, even when that record has no value.
  // "Twice" therefore falls back to 0.8 and does not go on to the 0.3 of the next record.
  auto bareFirst = Record<UiSelectorPopulatorAlpha::State>("Twice");
  auto twice = Record<UiSelectorPopulatorAlpha::State>("Twice");
  twice.alphaData.emplace().SetValue(0.3f);
  auto unset = Record<UiSelectorPopulatorAlpha::State>("Unset");
  unset.alphaData.emplace();  // a value with nothing assigned shows the default
  p.stateList = {half, shadowed, bare, bareFirst, twice, unset};

  struct Case {
    const char* state;
    float alpha;
  };
  // "Half" comes up again at the end, to show that the default shown in between has not replaced
  // the record's value.
  const std::vector<Case> cases = {
      {"", 0.8f}, {"Half", 0.5f}, {"Bare", 0.8f}, {"Twice", 0.8f}, {"Unset", 0.8f}, {"half", 0.8f}, {"Half", 0.5f},
  };
  for (const Case& c : cases) {
    node->CurrentStateString(c.state);
    Step();
    ASSERT_TRUE(p.WasSetup());
    EXPECT_FLOAT_EQ(group.alpha(), c.alpha) << "state \"" << c.state << "\"";
  }
  EXPECT_FLOAT_EQ(p.defaultAlpha, 0.8f);
  // The state is still "Half", so the next frame puts 0.5 back over the 0.2 written here. Code
  // that wants another alpha has to go through the record or the node.
  group.set_alpha(0.2f);
  Step();
  EXPECT_FLOAT_EQ(p.Alpha(), 0.5f) << "polled: rewritten every frame";
  p.Alpha(0.25f);
  EXPECT_FLOAT_EQ(group.alpha(), 0.25f);
}

TEST_F(SelectorPopulatorsTest, ARegisteredSelectorTakesOverAndTheRecordsStayAsSetUp) {
  auto first = Generic("Dim");
  auto second = Generic("Off");
  auto& group = Widget<platform::CanvasGroup>("Panel");
  auto& p = Populator<UiSelectorPopulatorAlpha>(first);
  p.canvasGroup = Ref<platform::CanvasGroup>(&group);
  auto dim = Record<UiSelectorPopulatorAlpha::State>("Dim");
  dim.alphaData.emplace().SetValue(0.5f);
  p.stateList = {dim};
  Step();
  ASSERT_FLOAT_EQ(group.alpha(), 0.5f);
  // The address of the value object built at setup. Finding the same address after Register shows
  // that changing the node does not build the records again.
  const UiPopulator::FloatValue* built = p.stateList[0].alphaValue.get();

  p.Register(second.get());
  Step();
  // The group was not touched before setup, so the default found there was 1. Registering a node
  // does not take the 0.5 on screen as a new default.
  EXPECT_FLOAT_EQ(group.alpha(), 1) << "the new node's state matches nothing";
  second->CurrentStateString("Dim");
  Step();
  EXPECT_FLOAT_EQ(group.alpha(), 0.5f);
  EXPECT_EQ(p.stateList[0].alphaValue.get(), built);

  // The cast fails before the populator lets go of its current node, so the binding and the shown
  // state survive the exception.
  EXPECT_THROW(p.Register(Ready<UiDataStorageNodeText>("label").get()), InvalidCastException);
  EXPECT_EQ(p.Node(), second.get()) << "a refused node leaves the binding";
}

TEST_F(SelectorPopulatorsTest, MembersMissingWhatTheyShowFailSetupAndStaySwitchedOff) {
  auto node = Generic("A");
  struct Case {
    const char* what;
    UiSelectorPopulator* populator;
  };
  auto& noNode = Populator<UiSelectorPopulatorEnable>({});
  auto& noGroup = Populator<UiSelectorPopulatorAlpha>(node);
  auto& noImage = Populator<UiSelectorPopulatorImage>(node);
  auto& noColourImage = Populator<UiSelectorPopulatorImageColour>(node);
  auto& noClips = Populator<UiSelectorPopulatorAnimation>(node);
  auto& noScroll = Populator<UiSelectorPopulatorScrollView>(node);
  // The exception among the members here: a bool animator populator with a node and no animator
  // still sets up, while the others need their widget.
  auto& withBoth = Populator<UiSelectorPopulatorBoolAnimator>(node);  // needs nothing more
  const std::vector<Case> failing = {{"no node", &noNode},         {"no canvas group", &noGroup},
                                     {"no image", &noImage},       {"no colour image", &noColourImage},
                                     {"no clip player", &noClips}, {"no scroll selector", &noScroll}};
  Step(2);
  for (const Case& c : failing) {
    EXPECT_FALSE(c.populator->WasSetup()) << c.what;
    // A failed setup also disables the component, so a field assigned afterwards is not enough by
    // itself: the populator is switched off as well.
    EXPECT_FALSE(c.populator->enabled()) << c.what;
  }
  EXPECT_TRUE(withBoth.WasSetup());
}

// ---- image and colour ----------------------------------------------------------------

TEST_F(SelectorPopulatorsTest, AnImageShowsTheRecordsNodeSpriteAndColourElseTheSetupLook) {
  auto node = Generic();
  auto& plain = Widget<platform::Image>("Icon");
  plain.set_sprite(MakeSprite(3));
  plain.set_color(Color::blue);
  // Both image types sit on one object with different sprites and colours, so each check can tell
  // which of them was read for the defaults and which was written.
  auto& framework = *plain.sceneObject().AddComponent<TarvolinImage>();
  framework.set_sprite(MakeSprite(4));
  framework.set_color(Color::green);
  auto& p = Populator<UiSelectorPopulatorImage>(node);
  p.image = Ref<platform::Image>(&plain);
  p.tarvolinImage = Ref<TarvolinImage>(&framework);
  auto gold = Ready<UiDataStorageNodeImage>("gold");
  gold->sprite.SetValue(MakeSprite(9));
  gold->colour.SetValue(Color::yellow);
  auto spriteOnly = Ready<UiDataStorageNodeImage>("silver");
  // Only the sprite is assigned. The two properties fall back separately, so "Silver" shows sprite
  // 8 with the green found at setup.
  spriteOnly->sprite.SetValue(MakeSprite(8));
  auto goldRecord = Record<UiSelectorPopulatorImage::State>("Gold");
  goldRecord.imageData = gold;
  auto silverRecord = Record<UiSelectorPopulatorImage::State>("Silver");
  silverRecord.imageData = spriteOnly;
  p.stateList = {goldRecord, silverRecord, Record<UiSelectorPopulatorImage::State>("Empty")};
  // The names come in record order and can be read before setup. A record without a node is listed
  // as well.
  EXPECT_EQ(p.StateNameList(), (std::vector<std::string>{"Gold", "Silver", "Empty"}));

  struct Case {
    const char* state;
    int sprite;
    Color colour;
  };
  // Sprites are told apart by their width. "Empty" has a record but no node, and "Bronze" has no
  // record; both show width 4 and green, the look of the framework image, and not width 3 and
  // blue.
  const std::vector<Case> cases = {
      {"Gold", 9, Color::yellow}, {"Silver", 8, Color::green}, {"Empty", 4, Color::green}, {"Bronze", 4, Color::green},
  };
  for (const Case& c : cases) {
    node->CurrentStateString(c.state);
    Step();
    ASSERT_TRUE(p.WasSetup());
    EXPECT_EQ(WidthOf(framework.sprite()), c.sprite) << c.state;
    // The qualified call reads the colour through the base class, whatever TarvolinImage itself
    // declares under that name.
    EXPECT_EQ(framework.platform::Graphic::color(), c.colour) << c.state;
  }
  EXPECT_EQ(WidthOf(plain.sprite()), 3) << "the framework image is the one written";
  EXPECT_EQ(plain.color(), Color::blue);

  // A change on the record's node shows in the next frame.
  node->CurrentStateString("Gold");
  gold->colour.SetValue(Color::red);
  Step();
  EXPECT_EQ(framework.platform::Graphic::color(), Color::red);
}

// The order of preference is the reverse of the sprite member's: with both images assigned, this
// one writes the toolkit image and leaves the framework image alone. The framework image is driven
// when it is the one assigned.
TEST_F(SelectorPopulatorsTest, TheColourMemberWritesTheToolkitImageWhenBothAreSet) {
  auto node = Generic("Warn");
  auto& plain = Widget<platform::Image>("Icon");
  plain.set_color(Color::blue);
  auto& framework = *plain.sceneObject().AddComponent<TarvolinImage>();
  framework.set_color(Color::green);
  auto warn = Record<UiSelectorPopulatorImageColour::State>("Warn");
  warn.colourData.emplace().SetValue(Color::red);
  auto both = &Populator<UiSelectorPopulatorImageColour>(node);
  both->image = Ref<platform::Image>(&plain);
  both->tarvolinImage = Ref<TarvolinImage>(&framework);
  both->stateList = {warn};
  Step();
  EXPECT_EQ(plain.color(), Color::red);
  EXPECT_EQ(framework.platform::Graphic::color(), Color::green);
  node->CurrentStateString("Calm");
  Step();
  EXPECT_EQ(plain.color(), Color::blue) << "no match: the colour found at set-up";

  // Set to white before setup, so that the red seen afterwards can only have come from the record.
  auto& frameworkOnly = Widget<TarvolinImage>("Badge");
  frameworkOnly.set_color(Color::white);
  auto& alone = Populator<UiSelectorPopulatorImageColour>(node);
  alone.tarvolinImage = Ref<TarvolinImage>(&frameworkOnly);
  alone.stateList = {warn};
  node->CurrentStateString("Warn");
  Step();
  EXPECT_EQ(frameworkOnly.platform::Graphic::color(), Color::red);
}

// OnEditorRefresh is called without any Step, so the preview has to work from editorStateIndex and
// the records alone. It does not look at the node's current state.
TEST_F(SelectorPopulatorsTest, TheImagePreviewShowsTheChosenRecordsAssignedValues) {
  auto node = Generic();
  auto& framework = Widget<TarvolinImage>("Badge");
  framework.set_color(Color::white);
  auto& p = Populator<UiSelectorPopulatorImage>(node);
  p.tarvolinImage = Ref<TarvolinImage>(&framework);
  auto look = Ready<UiDataStorageNodeImage>("look");
  // Assigning an empty sprite is different from assigning none. The first asks for no sprite and
  // sets overrideEmptySprite; an unassigned value would leave the override alone.
  look->sprite.SetValue({});  // assigned, but empty
  look->colour.SetValue(Color::red);
  auto record = Record<UiSelectorPopulatorImage::State>("A");
  record.imageData = look;
  p.stateList = {record};
  p.editorStateIndex = 0;
  p.OnEditorRefresh();
  EXPECT_TRUE(framework.overrideEmptySprite());
  EXPECT_EQ(framework.overrideColour(), Color::red);
  // There is one record, so index 3 points past the end. The preview must then take its overrides
  // back instead of keeping the last look.
  p.editorStateIndex = 3;  // out of range: everything cleared
  p.OnEditorRefresh();
  EXPECT_FALSE(framework.overrideEmptySprite());
  EXPECT_EQ(framework.overrideColour(), Color::white);
}

// ---- templates -----------------------------------------------------------------------

TEST_F(SelectorPopulatorsTest, StatesSharingATemplateKeepOneInstanceAndNoMatchRemovesIt) {
  auto node = Generic("Small");
  auto card = Template("Card");
  auto banner = Template("Banner");
  auto small = Ready<UiDataStorageNodePrefab>("small");
  small->prefab.SetValue(AssetRef<SceneObject>(card));
  auto large = Ready<UiDataStorageNodePrefab>("large");
  // A second node with the same template as the first. The populator compares templates and not
  // nodes, which is what lets it keep the instance when the state goes from "Small" to "Large".
  large->prefab.SetValue(AssetRef<SceneObject>(card));
  auto wide = Ready<UiDataStorageNodePrefab>("wide");
  wide->prefab.SetValue(AssetRef<SceneObject>(banner));
  SceneObject& slot = Object("Slot");
  wide->parent.SetValue({Ref<platform::RectTransform>(slot.GetComponent<platform::RectTransform>()), ""});
  auto& p = Populator<UiSelectorPopulatorPrefab>(node);
  // Builds a record from a state and its node. An empty node, as for "Bare", gives a record that
  // matches but names no template.
  auto Of = [](const char* state, const AssetRef<UiDataStorageNodePrefab>& data) {
    auto record = Record<UiSelectorPopulatorPrefab::State>(state);
    record.prefabData = data;
    return record;
  };
  p.stateList = {Of("Small", small), Of("Large", large), Of("Wide", wide), Of("Bare", {})};
  EXPECT_EQ(p.StateNameList(), (std::vector<std::string>{"Small", "Large", "Wide", "Bare"}));
  Step();
  ASSERT_TRUE(p.WasSetup());
  ASSERT_TRUE(p.prefabInstance);
  // The reference does not keep the object alive. It turns false when the instance is destroyed,
  // and the test relies on that further down.
  const Ref<SceneObject> first = p.prefabInstance;
  EXPECT_EQ(first->name(), "Card(Clone)");
  EXPECT_EQ(first->parent(), &p.sceneObject()) << "unassigned parent: the populator's own rect";
  EXPECT_EQ(p.prefabController->data.get(), small.get());

  node->CurrentStateString("Large");
  Step(2);
  EXPECT_EQ(p.prefabInstance.get(), first.get()) << "the same template: the same instance";
  // Keeping the instance also keeps its controller bound to the node it was made with. The state
  // is now "Large", yet the content still comes from the small node.
  EXPECT_EQ(p.prefabController->data.get(), small.get()) << "and the same binding";
  EXPECT_EQ(p.sceneObject().transform().childCount(), 1u);

  node->CurrentStateString("Wide");
  Step();
  EXPECT_FALSE(first) << "another template replaces the instance";
  ASSERT_TRUE(p.prefabInstance);
  EXPECT_EQ(p.prefabInstance->name(), "Banner(Clone)");
  // The assigned parent is applied when the instance is made, so the banner appears in the slot
  // and not under the populator.
  EXPECT_EQ(p.prefabInstance->parent(), &slot);
  const Ref<SceneObject> second = p.prefabInstance;

  for (const char* none : {"Bare", "Nothing"}) {
    // Goes back to "Wide" first, so that each of the two names has an instance to remove. In the
    // first round the state is already "Wide" and the existing banner is kept.
    node->CurrentStateString("Wide");
    Step();
    node->CurrentStateString(none);
    Step();
    EXPECT_FALSE(p.prefabInstance) << none;
    EXPECT_FALSE(p.prefabReference) << none;
  }
  // The banner held here went away in the first round. The one made in the second round was a new
  // object.
  EXPECT_FALSE(second);
}

// ---- scroll view ---------------------------------------------------------------------

class ScrollSelectorPopulatorTest : public SelectorPopulatorsTest {
 protected:
  // A selector with locators "a" and "b", created inactive: not ready until activated and updated once.
  ScrollViewSelector& Selector() {
    SceneObject& o = Object("Selector");
    o.SetActive(false);
    auto* selector = o.AddComponent<ScrollViewSelector>();
    for (const char* id : {"a", "b"}) {
      auto* locator = Child(o, id).AddComponent<ScrollViewLocator>();
      locator->locatorId = id;
      // The selector and the fixture keep the locators in the same order, so index 0 is "a" and
      // index 1 is "b" in both.
      selector->locatorList.emplace_back(locator);
      locators.push_back(locator);
    }
    return *selector;
  }
  std::vector<ScrollViewLocator*> locators;
};

TEST_F(ScrollSelectorPopulatorTest, ASelectTheViewCannotTakeYetIsRetriedEveryFrameUntilItSucceeds) {
  auto node = Generic("b");
  ScrollViewSelector& selector = Selector();
  auto& p = Populator<UiSelectorPopulatorScrollView>(node);
  p.scrollViewSelector = Ref<ScrollViewSelector>(&selector);
  // The selector's object is inactive and refuses the selection for three frames. previousState
  // has to stay empty, because storing "b" after a refused attempt would make the state look
  // handled and end the retries.
  Step(3);
  ASSERT_TRUE(p.WasSetup());
  EXPECT_FALSE(p.previousState) << "not ready: nothing taken";
  EXPECT_EQ(selector.CurrentLocator(), nullptr);

  selector.sceneObject().SetActive(true);
  // Two frames leave room for the selector's own first update and for a retry after it, whichever
  // of the two is updated first.
  Step(2);
  EXPECT_EQ(p.previousState, "b");
  EXPECT_EQ(selector.CurrentLocator(), locators[1]);
}

TEST_F(ScrollSelectorPopulatorTest, SettingTheSameStateAgainScrollsAgain) {
  auto node = Ready<UiDataStorageNodeSelectorToggle>("toggle");
  ScrollViewSelector& selector = Selector();
  locators[0]->locatorId = "On";  // renamed before the selector maps them
  locators[1]->locatorId = "Off";
  selector.sceneObject().SetActive(true);
  // The toggle names its states "On" and "Off", so the renamed locators match them. Setting the
  // state before the populator exists makes "On" the first place to scroll to.
  node->CurrentBooleanState(true);
  auto& p = Populator<UiSelectorPopulatorScrollView>(node);
  p.scrollViewSelector = Ref<ScrollViewSelector>(&selector);
  Step(3);
  ASSERT_TRUE(p.WasSetup());
  EXPECT_EQ(selector.CurrentLocator(), locators[0]);
  EXPECT_EQ(p.previousState, "On");

  // Elsewhere the view is sent to the other place; the node is set to the same state again.
  selector.Select("Off");
  node->CurrentBooleanState(true);
  // Checked before the next Step: the set itself clears the memory through stateSetAction, and the
  // refresh then scrolls as if the state were new.
  EXPECT_FALSE(p.previousState) << "a state set forgets the last scroll";
  Step();
  EXPECT_EQ(selector.CurrentLocator(), locators[0]);
  EXPECT_EQ(p.previousState, "On");

  // After shutdown the node's sets reach it no more.
  platform::DestroyNow(&p.sceneObject());
  node->CurrentBooleanState(false);
  // The populator must take its handler off the node when it is destroyed, since the node lives on
  // and would otherwise call into a dead object.
  EXPECT_TRUE(node->stateSetAction.IsEmpty());
}

// ---- slide ---------------------------------------------------------------------------

class SlideSelectorTest : public SelectorPopulatorsTest {
 protected:
  // At this length a slide of 0.2 s takes several frames, so the tests can look at it midway. A
  // frame longer than the cap would be cut short, and the arithmetic on the timer would no longer
  // hold.
  static constexpr double kDt = 0.05;  // below the UI time's cap of 1/15 s

  // Pages "One" and "Two" (authored at different places) and a slide of 0.2 s along +100 x.
  void Make(const std::string& state, bool reverse = false) {
    node = Generic(state);
    Trace(*node);
    one = &Object("One");
    // An odd place on purpose: it makes visible that setup moves the page to the common origin and
    // does not use the authored position.
    one->transform().set_localPosition({7, 7, 0});
    two = &Object("Two");
    slide = &Populator<UiSelectorPopulatorSlide>(node);
    // An incoming page starts at +offset and an outgoing one ends at -offset; reverse swaps the
    // two signs. Offset and duration must be set before the first frame, because the first state
    // slides in as well.
    slide->offset = {100, 0, 0};
    slide->duration = 0.2f;
    slide->reverse = reverse;
    auto page = [](const char* name, SceneObject* o) {
      auto record = Record<UiSelectorPopulatorSlide::State>(name);
      record.transform = Ref<platform::RectTransform>(o->GetComponent<platform::RectTransform>());
      return record;
    };
    slide->stateList = {page("One", one), page("Two", two)};
  }
  static float X(const SceneObject* o) { return o->transform().localPosition().x; }
  // Frames of kDt until no slide runs; false when one still runs after a second.
  bool Settle() {
    // The limit of 20 frames is one second, five times the length of a slide. A slide that does
    // not end makes the test fail instead of hanging it.
    for (int frame = 0; frame < 20 && slide->Sliding(); ++frame) Frame(kDt);
    return !slide->Sliding();
  }

  AssetRef<UiDataStorageNodeSelectorGeneric> node;
  SceneObject* one = nullptr;
  SceneObject* two = nullptr;
  UiSelectorPopulatorSlide* slide = nullptr;
};

// A slide is not interrupted. The new state is read once the slide is over, so for a while the
// page on screen and the node's state disagree.
TEST_F(SlideSelectorTest, TheFirstStateSlidesInFromTheOffsetAndAChangeMidwayWaitsForTheSlide) {
  Make("Two");
  Frame(kDt);
  ASSERT_TRUE(slide->WasSetup());
  EXPECT_FALSE(one->IsActiveSelf()) << "set-up hides every page";
  EXPECT_EQ(one->transform().localPosition(), Vector3(0, 0, 0)) << "and puts it at the origin it starts with";
  ASSERT_TRUE(two->IsActiveSelf());
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started Two"});
  EXPECT_TRUE(slide->Sliding());
  // The incoming page lies at origin + (1 - t) x offset and only approaches.
  float last = X(two);
  EXPECT_GT(last, 0);
  EXPECT_LE(last, 100);
  // Position follows from the timer: with 0.05 of the 0.2 s gone, the page would stand at 100 x (1
  // - 0.25) = 75.
  EXPECT_FLOAT_EQ(last, 100 * (1 - slide->timer / 0.2f));

  node->CurrentStateString("One");  // during the slide: read once it is over
  for (int frame = 0; frame < 20 && slide->Sliding(); ++frame) {
    Frame(kDt);
    // The frame that ends the slide is left to the checks after the loop, where the page must lie
    // exactly at its origin.
    if (!slide->Sliding()) break;
    EXPECT_LT(X(two), last);
    last = X(two);
    EXPECT_FALSE(one->IsActiveSelf());
  }
  ASSERT_FALSE(slide->Sliding());
  EXPECT_FLOAT_EQ(X(two), 0) << "arrived at its origin";
  // The page that arrived was "Two", but completion is reported with the node's state at that
  // moment. A listener cannot take the name as that of the page that has just moved.
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"complete One"}) << "reported with the node's state now";

  // The waiting change is taken up in the frame after the end, so completion of one slide and
  // start of the next do not fall together.
  Frame(kDt);  // now "One" comes in, "Two" goes out towards -offset
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started One"});
  EXPECT_TRUE(one->IsActiveSelf());
  EXPECT_FLOAT_EQ(X(one), 0 + 100 * (1 - slide->timer / 0.2f));
  // Both pages are placed from the same timer and so stay one offset apart. At a quarter of the
  // way the new page is at 75 and the old one at -25.
  EXPECT_FLOAT_EQ(X(two), -100 * (slide->timer / 0.2f));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(two->IsActiveSelf());
  // A page that has left is put back at its origin once hidden, so nothing of the finished slide
  // is left in its position.
  EXPECT_FLOAT_EQ(X(two), 0) << "hidden back at its origin";
  EXPECT_FLOAT_EQ(X(one), 0);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"complete One"});
}

TEST_F(SlideSelectorTest, AStateWithoutAPageSlidesTheShownOneOutAndReverseTurnsTheDirection) {
  Make("One", true);
  Frame(kDt);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(one->IsActiveSelf());
  TakeTrace();

  // No record carries this name. The slide still runs and is reported, with an outgoing page and
  // no incoming one, and currentState is null at its end.
  node->CurrentStateString("None");
  Frame(kDt);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started None"});
  EXPECT_GT(X(one), 0) << "reverse: leaving towards +offset";
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(one->IsActiveSelf());
  EXPECT_FALSE(two->IsActiveSelf());
  EXPECT_EQ(slide->currentState(), nullptr);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"complete None"});

  node->CurrentStateString("Two");
  Frame(kDt);
  EXPECT_LT(X(two), 0) << "reverse: arriving from -offset";
  // Two short frames keep the slide of "Two" unfinished, so the next state arrives midway and has
  // to wait.
  Step(2);
  node->CurrentStateString("Other");
  // Half a second covers the rest of the first slide and the whole of the second. "complete Other"
  // appears twice: the first closes the arrival of "Two", by then under the new name, and the
  // second closes its departure.
  Step(10, kDt);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"started Two", "complete Other", "started Other",
                                                    "complete Other"}));
}

// ---- particles -----------------------------------------------------------------------

TEST_F(SelectorPopulatorsTest, ParticleSystemsOfTheStatePlayAndEveryOtherListedOneStops) {
  auto node = Generic("Fire");
  auto System = [this](const char* name) {
    auto* system = Object(name).AddComponent<platform::ParticleSystem>();
    // With automatic play off, a system that is playing was started by the populator.
    system->main.playOnAwake = false;
    return system;
  };
  platform::ParticleSystem* flame = System("Flame");
  platform::ParticleSystem* smoke = System("Smoke");
  platform::ParticleSystem* sparks = System("Sparks");
  auto& p = Populator<UiParticleSelectorActivatePopulator>(node);
  auto fire = Record<UiParticleSelectorActivatePopulator::State>("Fire");
  fire.activateParticleSystemList = {Ref<platform::ParticleSystem>(flame), Ref<platform::ParticleSystem>(smoke)};
  auto ash = Record<UiParticleSelectorActivatePopulator::State>("Ash");
  ash.activateParticleSystemList = {Ref<platform::ParticleSystem>(smoke), Ref<platform::ParticleSystem>(sparks)};
  p.stateList = {fire, ash};

  // One digit each for flame, smoke and sparks. Smoke is listed for both states and stays at 1
  // from "Fire" to "Ash", while flame is stopped and sparks start.
  auto Playing = [&] {
    return std::string() + (flame->isPlaying() ? '1' : '0') + (smoke->isPlaying() ? '1' : '0') +
           (sparks->isPlaying() ? '1' : '0');
  };
  Step();
  EXPECT_EQ(Playing(), "110");
  // Stopped by hand while the state is unchanged. The populator must not restart it, so a system
  // that has ended by itself would not be started over in each frame either.
  flame->Stop();
  Step();
  EXPECT_EQ(Playing(), "010") << "changes only";
  node->CurrentStateString("Ash");
  Step();
  EXPECT_EQ(Playing(), "011");
  node->CurrentStateString("Calm");
  Step();
  EXPECT_EQ(Playing(), "000");
}

// ---- legacy clips --------------------------------------------------------------------

class AnimationSelectorTest : public SelectorPopulatorsTest {
 protected:
  // The name matters: the clip is added to the player under it, and the tests look clips up by it.
  static AssetRef<platform::AnimationClip> Clip(const std::string& name, float length) {
    auto clip = platform::DataObject::CreateInstance<platform::AnimationClip>();
    clip->set_name(name);
    clip->length = length;
    return clip;
  }
  UiSelectorPopulatorAnimation& Make(const AssetRef<UiDataStorageNodeSelector>& state) {
    auto& p = Populator<UiSelectorPopulatorAnimation>(state);
    player = p.sceneObject().AddComponent<platform::ClipPlayer>();
    // Keeps the player from starting by itself, so that any playing clip comes from a state.
    player->playAutomatically = false;
    p.animationObject = Ref<platform::ClipPlayer>(player);
    auto show = Record<UiSelectorPopulatorAnimation::State>("Show");
    show.animation = Clip("show", 0.1f);
    auto hide = Record<UiSelectorPopulatorAnimation::State>("Hide");
    hide.animation = Clip("hide", 0.1f);
    p.stateList = {show, hide};
    return p;
  }
  platform::ClipPlayer* player = nullptr;
};

TEST_F(AnimationSelectorTest, EachStatePlaysItsClipAndReportsStartAndCompletion) {
  auto node = Generic("Show");
  Trace(*node);
  auto& p = Make(node);
  Step();
  ASSERT_TRUE(p.WasSetup());
  EXPECT_EQ(player->GetClipCount(), 2) << "the clips are added under their own names";
  EXPECT_NE(player->GetClip("hide"), nullptr);
  EXPECT_TRUE(player->IsPlaying("show"));
  EXPECT_TRUE(p.playing);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started Show"});
  // Three times the clip's length, enough for the populator to see the end in a refresh and report
  // it.
  RunFor(0.3);
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"complete Show"});

  node->CurrentStateString("Hide");
  Step();
  EXPECT_TRUE(player->IsPlaying("hide"));
  EXPECT_FALSE(player->IsPlaying("show"));
  // A state without a record leaves the last clip as it was.
  node->CurrentStateString("Gone");
  // "Gone" has no record, so nothing is stopped and nothing is started. The clip of "Hide" runs to
  // its end.
  Step();
  EXPECT_TRUE(player->IsPlaying("hide"));
  RunFor(0.3);
  // Completion carries the name of the record that was playing, although the node has since moved
  // on to "Gone". The slide member differs here and reports the node's state at the end.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"started Hide", "complete Hide"}));
}

TEST_F(AnimationSelectorTest, WithoutAnimateAtStartupTheFirstStateIsReportedButNotPlayed) {
  auto node = Generic("Show");
  Trace(*node);
  auto& p = Make(node);
  // Applies to the first state alone. That state is still taken as current and reported as
  // started, so that the next one is recognised as a change.
  p.animateAtStartup = false;
  Step();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(p.playing);
  ASSERT_NE(p.currentState(), nullptr);
  EXPECT_EQ(p.currentState()->state, "Show");
  RunFor(0.3);
  // Without a clip there is no end to wait for. A listener that pairs starts with completions must
  // allow for a start with none.
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started Show"}) << "no completion for what never played";

  node->CurrentStateString("Hide");
  Step();
  EXPECT_TRUE(player->IsPlaying("hide")) << "later states play";
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started Hide"});
}

// With a single-clip populator assigned, the selector hands over the clip and does not play it.
// The animate node then says when the clip has run, so completion comes from a change of that node
// and not from the player.
TEST_F(AnimationSelectorTest, TheSingleClipPopulatorTakesTheClipAndTheNextNodeChangeCompletesTheState) {
  auto node = Generic("Show");
  Trace(*node);
  auto animate = Ready<UiDataStorageNodeAnimate>("animate");
  auto& p = Populator<UiSelectorPopulatorAnimation>(node);
  auto* clipPlayer = p.sceneObject().AddComponent<platform::ClipPlayer>();
  clipPlayer->playAutomatically = false;
  auto* single = p.sceneObject().AddComponent<UiAnimatePopulatorSingleClip>();
  single->animationData = animate;
  single->cachedAnimation = Ref<platform::ClipPlayer>(clipPlayer);
  p.animateSingleClip = Ref<UiAnimatePopulatorSingleClip>(single);
  auto show = Record<UiSelectorPopulatorAnimation::State>("Show");
  // Lengths of 2 and 4 seconds make it possible to tell from the node's AnimationLength which clip
  // has been handed over.
  show.animation = Clip("show", 2);
  auto hide = Record<UiSelectorPopulatorAnimation::State>("Hide");
  hide.animation = Clip("hide", 4);
  p.stateList = {show, hide};
  Step();
  ASSERT_TRUE(p.WasSetup());
  EXPECT_EQ(clipPlayer->clip().get(), show.animation.get());
  EXPECT_EQ(animate->AnimationLength(), 2);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started Show"});

  node->CurrentStateString("Hide");
  Step();
  EXPECT_EQ(animate->AnimationLength(), 4);
  // The first change of the animate node completes "Hide". The second finds nothing left to
  // complete and adds no report.
  animate->AnimateState(UiDataStorageNodeAnimate::State::Forward);
  animate->AnimateState(UiDataStorageNodeAnimate::State::End);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"started Hide", "complete Hide"}))
      << "one report, naming the state current at the change";
}

// ---- controller bools ----------------------------------------------------------------

class AnimatorSelectorTest : public SelectorPopulatorsTest {
 protected:
  // A controller with bools A, B and C on its own object.
  platform::Animator& Animator(const std::string& name, std::vector<std::string> bools = {"A", "B", "C"}) {
    std::vector<platform::AnimatorControllerParameter> parameters;
    for (const std::string& b : bools) parameters.push_back({b, ParameterType::Bool, 0, 0, false});
    auto* animator = Object(name).AddComponent<platform::Animator>();
    // The controller decides which parameters exist. A test that leaves one out of the list gets a
    // record whose bool cannot be set.
    animator->set_runtimeAnimatorController(Controller(parameters));
    return *animator;
  }
  static std::string Bools(const platform::Animator& animator) {
    std::string flags;
    // A parameter the controller lacks reads as 0 here, so a 0 alone does not show that the bool
    // was cleared.
    for (const char* name : {"A", "B", "C"}) flags += animator.GetBool(name) ? '1' : '0';
    return flags;
  }
  // Stands for the event a clip raises at the end of its transition. The state name travels in
  // stringParameter, and the populator compares it with the names it is waiting for.
  static platform::AnimationEvent Ended(const std::string& state) {
    platform::AnimationEvent event;
    event.functionName = "Trigger";
    event.stringParameter = state;
    return event;
  }
  UiSelectorPopulatorAnimator& Make(const AssetRef<UiDataStorageNodeSelector>& state, platform::Animator& animator) {
    auto& p = Populator<UiSelectorPopulatorAnimator>(state);
    // The controller for each record that has none of its own. The three records are left that
    // way, and a test gives one its own afterwards if it needs to.
    p.defaultAnimator = Ref<platform::Animator>(&animator);
    p.stateList = {Record<UiSelectorPopulatorAnimator::State>("A"), Record<UiSelectorPopulatorAnimator::State>("B"),
                   Record<UiSelectorPopulatorAnimator::State>("C")};
    return p;
  }
};

TEST_F(AnimatorSelectorTest, AddingAStateSetsOnlyItsBoolAndTheChangeEndsWhenItsTransitionReportsBack) {
  auto node = Bitmask();
  Trace(*node);
  platform::Animator& animator = Animator("Controller");
  auto& p = Make(node, animator);
  // A record of a state the node does not have: kept, never shown.
  p.stateList.push_back(Record<UiSelectorPopulatorAnimator::State>("Q"));
  // The controller is replaced by one that has "Q" too, so that "Q" staying false shows that its
  // record was not used and not that the parameter was absent.
  animator.set_runtimeAnimatorController(Controller({{"A", ParameterType::Bool, 0, 0, false},
                                                     {"B", ParameterType::Bool, 0, 0, false},
                                                     {"C", ParameterType::Bool, 0, 0, false},
                                                     {"Q", ParameterType::Bool, 0, 0, false}}));
  node->SetState(Marks::A);
  Step();
  ASSERT_TRUE(p.WasSetup());
  EXPECT_EQ(Bools(animator), "100");
  EXPECT_EQ(p.stateMap.size(), 4u);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"change started A"});
  p.Trigger(Ended("A"));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"change ended A"});

  // The switch is static and covers all animators, so it is turned off again below; the recorded
  // list belongs to this one. Clearing it drops whatever it held, so that only the step to "A|B"
  // is seen.
  platform::Animator::RecordCalls(true);
  animator.ClearCalls();
  node->SetState(Marks::B);  // "A|B"
  Step();
  // The populator compares the new set of names with the previous one and touches the difference.
  // Setting "A" again would show up as a second call.
  EXPECT_EQ(animator.calls(), std::vector<std::string>{"SetBool(B, true)"}) << "A is already shown";
  EXPECT_EQ(Bools(animator), "110");
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"change started B"});
  Step(3);
  EXPECT_EQ(animator.calls().size(), 1u) << "an unchanged state sets nothing";
  platform::Animator::RecordCalls(false);

  // "A" has already been reported as ended and "Z" has no record. Neither may end the change,
  // which waits for "B" alone.
  p.Trigger(Ended("A"));  // not waited for
  p.Trigger(Ended("Z"));  // no record
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(p.waitingStateSet, std::vector<std::string>{"B"});
  // The end is reported when the last awaited name comes in and the waiting set becomes empty. A
  // repeated event then finds nothing to end.
  p.Trigger(Ended("B"));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"change ended B"});
  p.Trigger(Ended("B"));
  EXPECT_TRUE(TakeTrace().empty()) << "ended once";
  node->SetState(Marks::C);
  Step();
  EXPECT_FALSE(animator.GetBool("Q"));
}

// The report names the bools that changed and not the state that was set, so going to "X|Y" from
// "A|B" reports "A|B".
TEST_F(AnimatorSelectorTest, AStateNamingNoRecordClearsEverySetBoolAndReportsThoseNames) {
  auto node = Generic("A|B");
  Trace(*node);
  platform::Animator& animator = Animator("Controller");
  auto& p = Make(node, animator);
  Step();
  EXPECT_EQ(Bools(animator), "110");
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"change started A|B"});

  struct Case {
    const char* state;
    const char* bools;
    const char* started;
  };
  // In the third row the previous set is C and the new one is B, A. B and A are switched on in the
  // order of the state's text, then C is switched off, which gives "B|A|C". The rows run in order,
  // and each starts from the set the last one left.
  const std::vector<Case> cases = {
      {"X|Y", "000", "change started A|B"},  // nothing has a record: both off
      {"C|X|C", "001", "change started C"},  // unknown names dropped, repeats once
      {"B|A", "110", "change started B|A|C"},  // on in the state's order, then off
      {"", "000", "change started B|A"},
  };
  for (const Case& c : cases) {
    node->CurrentStateString(c.state);
    Step();
    EXPECT_EQ(Bools(animator), c.bools) << c.state;
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{c.started}) << c.state;
  }
  EXPECT_TRUE(p.previousStateSet.empty());
}

TEST_F(AnimatorSelectorTest, ARecordsOwnControllerTakesItsBoolAndItsEventsReachThePopulator) {
  auto node = Generic("A|C");
  Trace(*node);
  platform::Animator& shared = Animator("Shared");
  platform::Animator& own = Animator("Own");
  auto* selectorAnimator = own.sceneObject().AddComponent<SelectorAnimator>();
  selectorAnimator->animator = Ref<platform::Animator>(&own);
  auto& p = Make(node, shared);
  // Must be assigned before the first Step: setup is where the populator enters itself as the
  // owner, and events on this controller's object reach it through that link.
  p.stateList[2].selectorAnimator = Ref<SelectorAnimator>(selectorAnimator);
  Step();
  EXPECT_EQ(Bools(shared), "100");
  EXPECT_EQ(Bools(own), "001");
  EXPECT_EQ(selectorAnimator->owner.get(), &p);
  EXPECT_EQ(p.stateList[2].Animator(), &own);
  EXPECT_EQ(p.stateList[0].Animator(), &shared);
  TakeTrace();

  // The transitions' animation events, delivered by name as a clip would.
  selectorAnimator->Trigger(Ended("C"));
  // One change can span several controllers. The event for "C" is passed on to the populator, but
  // the change stays open until "A" has reported as well, and then ends once under the joined
  // name.
  EXPECT_TRUE(TakeTrace().empty()) << "A is still awaited";
  p.Trigger(Ended("A"));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"change ended A|C"});

  // Without its controller the record falls back to the owner's.
  selectorAnimator->animator = {};
  node->CurrentStateString("A");
  Step();
  EXPECT_FALSE(shared.GetBool("C"));
  EXPECT_TRUE(own.GetBool("C")) << "cleared on the controller it falls back to, not the one it set";
}

TEST_F(AnimatorSelectorTest, ARecordNamingAParameterTheControllerLacksIsSkippedWithOneWarning) {
  auto node = Generic();
  platform::Animator& animator = Animator("Controller", {"A", "B"});
  auto& p = Make(node, animator);
  Step();
  // Drops what setup has logged, so the count covers the changes in the loop.
  Log().Clear();
  // The state goes to "A|C" twice and to "B" twice, so the record for "C" comes up for switching
  // several times. One warning in all means the record remembers that it has been reported.
  for (int i = 0; i < 4; ++i) {
    node->CurrentStateString(i % 2 == 0 ? "A|C" : "B");
    Step(2);
  }
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 1u) << "once for the record, not once per change";
  // The loop ends on "B". The parameter that could not be set did not keep the names beside it
  // from being switched on and off.
  EXPECT_EQ(Bools(animator), "010");
  EXPECT_EQ(p.stateMap.size(), 3u) << "the record stays in the map";
}

// ---- bool lists ----------------------------------------------------------------------

TEST_F(SelectorPopulatorsTest, BoolListsAreSetInOrderOnEnteringAStateAndTheSearchRepeatsUntilOneMatches) {
  auto node = Generic("Nothing");
  Trace(*node);
  auto* animator = Object("Controller").AddComponent<platform::Animator>();
  // Open starts false and Glow true, so entering the state changes both.
  animator->set_runtimeAnimatorController(
      Controller({{"Open", ParameterType::Bool, 0, 0, false}, {"Glow", ParameterType::Bool, 0, 0, true}}));
  auto& p = Populator<UiSelectorPopulatorBoolAnimator>(node);
  p.animator = Ref<platform::Animator>(animator);
  auto open = Record<UiSelectorPopulatorBoolAnimator::State>("Open");
  // Open is listed three times. The list is carried out entry by entry and not merged by name, so
  // each call is made and the last one decides. The name the controller lacks is skipped with a
  // warning, without ending the list.
  open.animatorTriggers = {{"Open", true}, {"Glow", false}, {"Open", false}, {"Open", true}, {"Missing", true}};
  auto shut = Record<UiSelectorPopulatorBoolAnimator::State>("Shut");
  shut.animatorTriggers = {{"Open", false}};
  p.stateList = {open, shut};
  platform::Animator::RecordCalls(true);
  // No record matches, so currentState stays null and the search runs again in the following
  // frames. It must not touch the animator while it does.
  Step(3);
  EXPECT_EQ(p.currentState(), nullptr);
  EXPECT_TRUE(animator->calls().empty());

  Log().Clear();
  node->CurrentStateString("Open");
  // Three frames, but the list is applied on entering the state and not again while it lasts.
  Step(3);
  EXPECT_EQ(animator->calls(), (std::vector<std::string>{"SetBool(Open, true)", "SetBool(Glow, false)",
                                                          "SetBool(Open, false)", "SetBool(Open, true)"}));
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"started Open"});
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 1u);

  node->CurrentStateString("Shut");
  Step();
  // Entering the state a second time goes through the full list again, with the unknown name in
  // it, and still adds no warning.
  node->CurrentStateString("Open");
  Step();
  EXPECT_EQ(Log().Count(platform::LogType::Warning), 1u) << "the missing parameter is reported once";
  node->CurrentStateString("None");
  Step();
  // Leaving for a state without a record undoes nothing. A parameter that should go back needs a
  // record that sets it so.
  EXPECT_TRUE(animator->GetBool("Open")) << "no match leaves the parameters as they were";
  platform::Animator::RecordCalls(false);
}

// ---- warm frames ---------------------------------------------------------------------

TEST_F(SelectorPopulatorsTest, UnchangedStatesAllocateNothingOnceWarm) {
  auto joined = Bitmask();
  joined->SetState(Marks::A);
  // A joined state and a plain one are both measured, because a joined state has to be split into
  // names, and splitting it afresh in each frame would allocate.
  joined->SetState(Marks::C);  // "A|C"
  auto plain = Generic("B");
  std::vector<UiPopulator*> populators;
  for (const AssetRef<UiDataStorageNodeSelector>& node :
       std::vector<AssetRef<UiDataStorageNodeSelector>>{joined, plain}) {
    auto& enable = Populator<UiSelectorPopulatorEnable>(node);
    enable.stateList = {Record<UiSelectorPopulatorEnable::State>("A"), Record<UiSelectorPopulatorEnable::State>("C")};
    enable.stateList[0].enableList.emplace_back(&Object("Shown"));
    auto& group = Widget<platform::CanvasGroup>("Group");
    auto& alpha = Populator<UiSelectorPopulatorAlpha>(node);
    alpha.canvasGroup = Ref<platform::CanvasGroup>(&group);
    alpha.stateList = {Record<UiSelectorPopulatorAlpha::State>("B")};
    alpha.stateList[0].alphaData.emplace().SetValue(0.5f);
    auto& colour = Populator<UiSelectorPopulatorImageColour>(node);
    colour.image = Ref<platform::Image>(&Widget<platform::Image>("Image"));
    colour.stateList = {Record<UiSelectorPopulatorImageColour::State>("A|C")};
    // No controller is assigned, which does not keep this member from setting up. The measured
    // work is the handling of the state names.
    auto& animator = Populator<UiSelectorPopulatorAnimator>(node);
    animator.stateList = {Record<UiSelectorPopulatorAnimator::State>("A"),
                          Record<UiSelectorPopulatorAnimator::State>("B")};
    auto& slide = Populator<UiSelectorPopulatorSlide>(node);
    slide.stateList = {Record<UiSelectorPopulatorSlide::State>("B")};
    slide.stateList[0].transform = Ref<platform::RectTransform>(Object("Page").GetComponent<platform::RectTransform>());
    auto& particles = Populator<UiParticleSelectorActivatePopulator>(node);
    particles.stateList = {Record<UiParticleSelectorActivatePopulator::State>("A")};
    auto& bools = Populator<UiSelectorPopulatorBoolAnimator>(node);
    bools.stateList = {Record<UiSelectorPopulatorBoolAnimator::State>("B")};
    auto& prefab = Populator<UiSelectorPopulatorPrefab>(node);
    // This record has no template, so the match on "B" creates no instance, and the frames measure
    // the search alone.
    prefab.stateList = {Record<UiSelectorPopulatorPrefab::State>("B")};
    populators.insert(populators.end(), {&enable, &alpha, &colour, &animator, &slide, &particles, &bools, &prefab});
  }
  // Setup, the first reaction to each state and the growth of any buffers must be over before
  // counting starts. The check that follows makes sure that no populator was left out because its
  // setup failed, as it would then allocate nothing for the wrong reason.
  Step(30);
  for (UiPopulator* p : populators) ASSERT_TRUE(p->WasSetup()) << p->TypeName();
  // From here on, OnUpdate is called on the populators directly. The states do not change during
  // these frames, so a count above zero points to work repeated for an unchanged state.
  const platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 5; ++frame) {
    for (UiPopulator* p : populators) p->OnUpdate();
  }
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::ui::populators::testing
