// The per-state text populators: set-up, the text, colour and font of the
// first record of the current state with the widget's authored look as the
// fallback, the rich members' case, re-targeting through the selector's
// references, the editing preview, and an unchanged state refreshing without
// allocating.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/populators/selector_text_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using platform::Color;
using Mode = SelectorRichTextDisplayMode;

// A populator counts as rich when it has a `mode` field, not because it is on a list. The widget
// aliases below and each `if constexpr` branch follow from this check, so adding a `mode` to a
// plain populator would also switch the widget type these tests build for it.
template <class P>
constexpr bool kRich = requires(P& p) { p.mode; };
// True when the populator's nodes are UiDataStorageNodeText, whose key goes through the converter.
// UiDataStorageNodeRawText shows its string unchanged, so this decides whether "key_on" is
// expected as "Switched on" or as "key_on".
template <class P>
constexpr bool kLocalised = std::is_same_v<typename P::NodeType, UiDataStorageNodeText>;
// The concrete component the tests create. WidgetField below is the type of the populator's own
// `text` reference. For rich members the two differ: a TarvolinRichText is created but bound
// through its RichTextLabel base.
template <class P>
using WidgetOf = std::conditional_t<kRich<P>, TarvolinRichText, platform::Text>;
template <class P>
using WidgetField = std::conditional_t<kRich<P>, platform::RichTextLabel, platform::Text>;

// Builds the selector, widgets and populators shared by the tests. A test normally makes its
// nodes, makes a widget with its authored look, binds a populator, adds records and then steps.
// Set-up happens during a step, so the widget's look and the record list must be complete before
// the first one.
class SelectorTextPopulatorsTest : public PopulatorsFixture {
 protected:
  // Start must run before otherFont is filled, because it loads the `font` used as the source. The
  // value of "key_city" is lower case so that upper-casing it under a Turkish culture has an i to
  // change.
  SelectorTextPopulatorsTest() {
    converter.table = {{"key_on", "Switched on"}, {"key_off", "Switched off"}, {"key_city", "istanbul"}};
    Start();
    selector = Node<UiDataStorageNodeSelectorGeneric>("selector");
    // Wraps the same source font as richFont but is a separate object, so comparing pointers tells
    // the node's font from the authored one.
    otherFont = AssetRef<platform::RichTextFont>(std::make_shared<platform::RichTextFont>());
    otherFont->sourceFont = font;
  }

  // Gives the widget the look a populator later falls back to. Blue is used because the nodes in
  // these tests are coloured red, green or magenta, so a colour left over from a record cannot
  // pass for the authored one.
  template <class P>
  WidgetOf<P>& MakeWidget(const std::string& authored, Color colour = Color::blue) {
    auto& widget = Widget<WidgetOf<P>>(kRich<P> ? "Rich" : "Plain");
    if constexpr (kRich<P>) {
      widget.set_font(richFont);
    } else {
      widget.set_font(font);
    }
    widget.set_text(authored);
    widget.set_color(colour);
    return widget;
  }
  // A populator over `selector` on the widget; the tree is initialised first.
  template <class P>
  P& Bind(WidgetOf<P>& widget) {
    // The tree has no manager until it is initialised, so this runs once however many populators a
    // test binds. Nodes made afterwards are initialised by Node itself.
    if (!tree->Manager()) InitialiseTree();
    auto* p = widget.sceneObject().template AddComponent<P>();
    p->selectorData = selector;
    p->text = platform::Ref<WidgetField<P>>(&widget);
    return *p;
  }
  // Works on the live list at any time, but a record gets its values during set-up. One appended
  // after the first step therefore matches its state yet shows the authored look, as state "C"
  // does in TheFirstRecordOfAStateDecides.
  template <class P>
  static void AddState(P& p, const std::string& state, const AssetRef<typename P::NodeType>& node) {
    typename P::ConcreteState record;
    record.state = state;
    record.textData = node;
    p.stateList.push_back(record);
  }
  // The text is set after Node returns, so on an initialised tree this changes a live node, just
  // as a running game would.
  template <class TNode>
  AssetRef<TNode> TextNode(const std::string& identifier, const std::string& text) {
    auto node = Node<TNode>(identifier);
    node->text.SetValue(text);
    return node;
  }
  void SetState(const std::string& state) { selector->CurrentStateString(state); }

  AssetRef<UiDataStorageNodeSelectorGeneric> selector;
  AssetRef<platform::RichTextFont> otherFont;
};

// ---- what every member shows -------------------------------------------------------------

template <class P>
class SelectorTextMemberTest : public SelectorTextPopulatorsTest {
 protected:
  using TNode = typename P::NodeType;
  // What the node text "key_on" shows: its translation, or the string as it is.
  static std::string Shown(const std::string& key) {
    // Raw members skip the table. For the localised ones the two translations are repeated here
    // instead of being read from the converter, so the expected text does not depend on the code
    // under test.
    if (!kLocalised<P>) return key;
    return key == "key_on" ? "Switched on" : key == "key_off" ? "Switched off" : key;
  }
};

using Members = ::testing::Types<UiSelectorPopulatorText, UiSelectorPopulatorRawText, UiSelectorPopulatorRichText,
                                 UiSelectorPopulatorRawRichText>;
// Gives the typed suites readable names such as SelectorTextMemberTest/RawRichText in place of
// gtest's default index. The name comes from the two traits, so the four members get four
// different names.
class MemberNames {
 public:
  template <class P>
  static std::string GetName(int) {
    return kRich<P> ? (kLocalised<P> ? "RichText" : "RawRichText") : (kLocalised<P> ? "Text" : "RawText");
  }
};
// Each TYPED_TEST below runs once per populator type. Code for one kind of widget must sit behind
// `if constexpr`, since the bodies are compiled for plain and rich members alike.
TYPED_TEST_SUITE(SelectorTextMemberTest, Members, MemberNames);

// Walks one populator through a series of states without rebuilding it, so each phase also proves
// that nothing from the previous one is left behind.
TYPED_TEST(SelectorTextMemberTest, ShowsTheCurrentStatesRecordAndTheAuthoredLookWithoutOne) {
  using P = TypeParam;
  using N = typename TestFixture::TNode;
  auto on = this->template TextNode<N>("on", "key_on");
  on->colour.SetValue(Color::red);
  on->proFont().SetValue(this->otherFont);
  auto off = this->template TextNode<N>("off", "key_off");  // no colour, no font: the widget's
  auto blank = this->template Node<N>("blank");              // no text either
  auto& widget = this->template MakeWidget<P>("authored", Color::blue);
  P& p = this->template Bind<P>(widget);
  this->AddState(p, "On", on);
  this->AddState(p, "Off", off);
  this->AddState(p, "Blank", blank);
  this->AddState(p, "Retired", on);  // a name the selector never takes: kept, never matches

  struct Phase {
    const char* state;
    std::string text;
    Color colour;
    bool otherFont;
  };
  // The order matters. "On" sets red and the other font, then "Off" supplies a text alone and must
  // bring back blue and the authored font. Phases that match no record sit between matching ones,
  // and "On" comes round again to show that falling back is not permanent.
  const Phase phases[] = {
      {"", "authored", Color::blue, false},  // no state yet
      {"On", TestFixture::Shown("key_on"), Color::red, true},
      {"Off", TestFixture::Shown("key_off"), Color::blue, false},
      {"Blank", "authored", Color::blue, false},
      {"on", "authored", Color::blue, false},  // case matters
      {"On|Off", "authored", Color::blue, false},  // a joined state is one name
      {"On", TestFixture::Shown("key_on"), Color::red, true},
      {"Nowhere", "authored", Color::blue, false},
  };
  for (const Phase& s : phases) {
    SCOPED_TRACE(s.state);
    this->SetState(s.state);
    this->Step();
    // Checked from the first phase on: set-up succeeds with an empty current state, because it
    // needs a selector, a record and a widget but no match.
    EXPECT_TRUE(p.WasSetup());
    EXPECT_EQ(widget.text(), s.text);
    EXPECT_EQ(widget.color(), s.colour);
    if constexpr (kRich<P>) {
      // Pointers are compared, so an equal copy of the font would fail.
      EXPECT_EQ(widget.font(), s.otherFont ? this->otherFont.get() : this->richFont.get());
    } else {
      EXPECT_EQ(widget.font(), this->font.get()) << "plain members leave the font as authored";
    }
  }
  // Values that change under a shown state show in the next frame.
  this->SetState("On");
  // The state stays "On" while its node changes. A populator that refreshed just on a state change
  // would still show "key_on" in red.
  on->colour.SetValue(Color::green);
  on->text.SetValue(std::string("key_off"));
  this->Step();
  EXPECT_EQ(widget.text(), TestFixture::Shown("key_off"));
  EXPECT_EQ(widget.color(), Color::green);
  // Unsetting is different from setting an empty text: the node then has no value and each
  // property falls back to the widget's authored one.
  on->colour.Unset();
  on->text.Unset();
  this->Step();
  EXPECT_EQ(widget.text(), "authored") << "an unset text shows the authored one";
  EXPECT_EQ(widget.color(), Color::blue);
}

// Records are searched in list order and the first with the current state's name is final, even
// when it has nothing to show. The fallback from it is the authored look, not a later record of
// the same name.
TYPED_TEST(SelectorTextMemberTest, TheFirstRecordOfAStateDecides) {
  using P = TypeParam;
  using N = typename TestFixture::TNode;
  auto first = this->template TextNode<N>("first", "first text");
  // The prefix appears in the expected "> first text", so the populator must take the node's
  // formatted text and not the bare value.
  first->prefix.SetValue(std::string("> "));
  auto second = this->template TextNode<N>("second", "second text");
  auto& widget = this->template MakeWidget<P>("authored");
  P& p = this->template Bind<P>(widget);
  this->AddState(p, "A", first);
  this->AddState(p, "A", second);
  this->AddState(p, "B", AssetRef<N>());  // a first record without a node shows nothing of the next
  this->AddState(p, "B", second);
  this->SetState("A");
  this->Step();
  EXPECT_EQ(widget.text(), "> first text") << "the node's formatting applies";
  this->SetState("B");
  this->Step();
  EXPECT_EQ(widget.text(), "authored");
  this->AddState(p, "C", second);  // after set-up: it has no values, so it shows nothing
  this->SetState("C");
  this->Step();
  EXPECT_EQ(widget.text(), "authored");
}

// Covers re-targeting after a cloned UI element brings its own selector. Register matches the
// selector's references to the records by node identifier and node type, and replaces each
// matching record's node in place.
TYPED_TEST(SelectorTextMemberTest, RegisterTakesTheReferencedNodesOfTheRecordsIdentifiers) {
  using P = TypeParam;
  using N = typename TestFixture::TNode;
  auto authoredOn = this->template TextNode<N>("label_on", "authored on");
  auto authoredOff = this->template TextNode<N>("label_off", "authored off");
  auto& widget = this->template MakeWidget<P>("authored");
  P& p = this->template Bind<P>(widget);
  this->AddState(p, "On", authoredOn);
  this->AddState(p, "Off", authoredOff);
  this->SetState("On");
  this->Step();
  EXPECT_EQ(widget.text(), "authored on");

  // A cloned element's selector refers to clones with the same identifiers.
  auto clone = this->template Node<UiDataStorageNodeSelectorGeneric>("selector clone");
  clone->CurrentStateString("On");
  // Shares the identifier "label_on" but is not a text node, so matching on the identifier alone
  // would pick an unusable node. The next two are real candidates, and their order in
  // referenceList decides between them.
  auto wrongKind = this->template Node<UiDataStorageNodeStringValue>("label_on");
  auto earlierOn = this->template TextNode<N>("label_on", "earlier clone");
  auto cloneOn = this->template TextNode<N>("label_on", "cloned on");
  cloneOn->colour.SetValue(Color::magenta);
  auto unrelated = this->template TextNode<N>("label_other", "unrelated");
  clone->referenceList = {platform::Ref<UiDataStorageNode>(wrongKind.get()),
                          platform::Ref<UiDataStorageNode>(earlierOn.get()),
                          platform::Ref<UiDataStorageNode>(cloneOn.get()),
                          platform::Ref<UiDataStorageNode>(unrelated.get())};
  // The populator is already set up and showing "authored on". Register must therefore also move
  // the record's existing values to the new node, or the next step would go on showing the old
  // text.
  p.Register(clone.get());
  EXPECT_EQ(p.Node(), clone.get());
  EXPECT_EQ(p.stateList[0].textData.get(), cloneOn.get()) << "the last node of the identifier wins";
  EXPECT_EQ(p.stateList[1].textData.get(), authoredOff.get()) << "no reference of its identifier: kept";
  this->Step();
  EXPECT_EQ(widget.text(), "cloned on");
  EXPECT_EQ(widget.color(), Color::magenta) << "the record's values follow its new node";
  // The clone drives the state from here, while the "Off" record still shows the node it was
  // authored with.
  clone->CurrentStateString("Off");
  this->Step();
  EXPECT_EQ(widget.text(), "authored off");

  // cloneOn is a text node. The cast has to fail before anything is changed, so the binding to the
  // clone survives the exception.
  EXPECT_THROW(p.Register(cloneOn.get()), InvalidCastException);
  EXPECT_EQ(p.Node(), clone.get()) << "a node that is no selector leaves the binding";
  // Null is a valid argument that unbinds. The next step then has no state to look up and must not
  // write the authored text back over the last one shown.
  p.Register(nullptr);
  this->Step();
  EXPECT_EQ(p.Node(), nullptr);
  EXPECT_EQ(widget.text(), "authored off") << "unbound: the widget keeps what it shows";
}

// OnUpdate runs each frame, so a refresh that changes nothing must not touch the heap. Both
// outcomes are measured: a state with a record, and one that falls back to the authored look.
TYPED_TEST(SelectorTextMemberTest, AnUnchangedStateRefreshesWithoutAllocating) {
  using P = TypeParam;
  using N = typename TestFixture::TNode;
  // A short string could be copied inside the string object without an allocation and hide the
  // copy. These texts are long enough for a fresh copy to be counted.
  this->converter.table["key_long"] = "A translation well past any short-string buffer";
  auto node = this->template TextNode<N>("long", "key_long");
  auto& widget = this->template MakeWidget<P>("An authored text well past any short-string buffer");
  P& p = this->template Bind<P>(widget);
  // Upper-casing makes a new string from the source text, so the rich members must also manage
  // that step without allocating when nothing has changed.
  if constexpr (kRich<P>) p.mode = Mode::UpperCase;
  this->AddState(p, "Long", node);
  for (const char* state : {"Long", "Unmatched"}) {
    SCOPED_TRACE(state);
    this->SetState(state);
    // The first frames after a state change may allocate for set-up, text and rebuilds. They run
    // before the scope opens, so just the two repeated refreshes are counted.
    this->Step(3);
    p.OnUpdate();  // the widget's rebuild queue holds it: warm
    platform::testing::AllocationScope allocations;
    p.OnUpdate();
    p.OnUpdate();
    EXPECT_EQ(allocations.count(), 0u);
  }
}

// ---- set-up --------------------------------------------------------------------------------

TEST_F(SelectorTextPopulatorsTest, SetUpNeedsASelectorARecordAndTheWidget) {
  // Both populators share this raw node. The state is already "A", so a populator that wrongly ran
  // would find a match and change its widget.
  auto node = TextNode<UiDataStorageNodeRawText>("node", "from the node");
  SetState("A");
  struct Case {
    const char* name;
    bool selector, record, widget;
  };
  const Case cases[] = {
      {"no selector", false, true, true},
      {"no record", true, false, true},
      {"no widget", true, true, false},
  };
  // Each case leaves out exactly one requirement and builds new widgets and populators. Those of
  // earlier cases stay in the scene, already disabled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& plainWidget = MakeWidget<UiSelectorPopulatorRawText>("authored");
    auto& richWidget = MakeWidget<UiSelectorPopulatorRawRichText>("authored");
    auto& plain = Bind<UiSelectorPopulatorRawText>(plainWidget);
    auto& rich = Bind<UiSelectorPopulatorRawRichText>(richWidget);
    rich.mode = Mode::UpperCase;  // a rich member that ran would write "AUTHORED"
    // Bind fills in the selector and the widget, so the missing part is taken away afterwards, but
    // still before the first step attempts set-up.
    if (!c.selector) plain.selectorData = rich.selectorData = {};
    if (c.record) {
      AddState(plain, "A", node);
      AddState(rich, "A", node);
    }
    if (!c.widget) {
      plain.text = {};
      rich.text = {};
    }
    Step(2);
    for (UiPopulator* p : std::initializer_list<UiPopulator*>{&plain, &rich}) {
      // A populator that cannot set up disables itself and does not report set-up, and it leaves
      // the authored text alone.
      EXPECT_FALSE(p->enabled());
      EXPECT_FALSE(p->WasSetup());
    }
    EXPECT_EQ(plainWidget.text(), "authored");
    EXPECT_EQ(richWidget.text(), "authored");
  }
}

TEST_F(SelectorTextPopulatorsTest, AuthoredRecordsLoadWithTheirNodesAndMode) {
  // The storage asset holds the selector (id 2) and two text nodes (ids 3 and 4), listed by type
  // in mapEntryList. "busy" has no colour. The prefab below picks these objects by their "name"
  // through "sub".
  Files().Add("ui/data/states.asset.json", R"({ "kind": "asset", "type": "UiDataStorageAsset",
    "fields": { "persistentData": false, "mapEntryList": [
        { "key": "UiDataStorageNodeSelectorGeneric", "value": [{ "ref": 2 }] },
        { "key": "UiDataStorageNodeRawText", "value": [{ "ref": 3 }, { "ref": 4 }] } ] },
    "objects": [
      { "id": 2, "type": "UiDataStorageNodeSelectorGeneric", "name": "mode", "fields": { "identifier": "mode" } },
      { "id": 3, "type": "UiDataStorageNodeRawText", "name": "ready",
        "fields": { "identifier": "ready", "text": "Ready", "colour": [1, 0, 0, 1] } },
      { "id": 4, "type": "UiDataStorageNodeRawText", "name": "busy",
        "fields": { "identifier": "busy", "text": "Busy" } } ] })");
  // Both populators share one selector, but the rich one has a record for "Busy" and none for
  // "Ready". The two states therefore test a match on both widgets and a match on one beside a
  // fallback on the other.
  Files().Add("prefabs/StateLabels.prefab.json", R"({ "objects": [ { "id": 1, "name": "StateLabels",
    "rect": {}, "components": [
      { "id": 2, "type": "Text", "fields": { "text": "idle", "font": { "asset": "fonts/Round" } } },
      { "id": 3, "type": "UiSelectorPopulatorRawText", "fields": {
          "selectorData": { "asset": "ui/data/states", "sub": "mode" }, "text": { "ref": 2 },
          "stateList": [ { "state": "Ready", "textData": { "asset": "ui/data/states", "sub": "ready" } },
                         { "state": "Busy", "textData": { "asset": "ui/data/states", "sub": "busy" } } ] } } ],
    "children": [ { "id": 10, "name": "Rich", "rect": {}, "components": [
      { "id": 11, "type": "TarvolinRichText", "fields": { "text": "idle" } },
      { "id": 12, "type": "UiSelectorPopulatorRawRichText", "fields": {
          "selectorData": { "asset": "ui/data/states", "sub": "mode" }, "text": { "ref": 11 },
          "mode": "UpperCase",
          "stateList": [ { "state": "Busy", "textData": { "asset": "ui/data/states", "sub": "busy" } } ] } } ] } ] } ] })");
  // Replaces the fixture's own tree, so InitialiseTree and TearDown act on the loaded asset. The
  // `selector` member still belongs to the old tree, which is why the loaded one is looked up by
  // identifier below.
  tree = engine().GetResources().Load<UiDataStorageAsset>("ui/data/states");
  ASSERT_TRUE(tree);
  InitialiseTree();
  UiDataStorageNodeSelector* mode = nullptr;
  for (UiDataStorageNode* node : tree->UiDataStorage()) {
    if (node->identifier == "mode") mode = dynamic_cast<UiDataStorageNodeSelector*>(node);
  }
  ASSERT_NE(mode, nullptr);
  AssetRef<platform::SceneObject> prefab = engine().GetResources().Load<platform::SceneObject>("prefabs/StateLabels");
  ASSERT_TRUE(prefab);
  // Instantiated after the tree is initialised, so the nodes are ready when the populators first
  // run.
  platform::SceneObject* labels = platform::Instantiate(*prefab, &canvas->transform());
  auto* plain = labels->GetComponent<UiSelectorPopulatorRawText>();
  auto* rich = labels->GetComponentInChildren<UiSelectorPopulatorRawRichText>();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->mode, Mode::UpperCase);
  ASSERT_EQ(plain->stateList.size(), 2u);
  EXPECT_EQ(plain->stateList[1].state, "Busy");
  platform::Text& plainWidget = *labels->GetComponent<platform::Text>();
  platform::RichTextLabel& richWidget = *labels->GetComponentInChildren<TarvolinRichText>();

  // Setting the state on the loaded node reaches both populators because the prefab's references
  // resolve to that same object. The rich widget has no "Ready" record and shows its authored
  // "idle" in upper case.
  mode->CurrentStateString("Ready");
  Step();
  EXPECT_TRUE(plain->WasSetup());
  EXPECT_EQ(plainWidget.text(), "Ready");
  EXPECT_EQ(plainWidget.color(), Color::red);
  EXPECT_EQ(richWidget.text(), "IDLE");
  mode->CurrentStateString("Busy");
  Step();
  EXPECT_EQ(plainWidget.text(), "Busy");
  EXPECT_EQ(richWidget.text(), "BUSY");
}

// ---- the rich members' case ------------------------------------------------------------------

TEST_F(SelectorTextPopulatorsTest, RichMembersShowTheFormattedTextInTheChosenCase) {
  struct Case {
    Mode mode;
    const char* culture;
    const char* key;
    const char* shown;
    const char* unmatched;
  };
  // First row: "Level: " + "Switched on" + "!" is joined first and then upper-cased to "LEVEL:
  // SWITCHED ON!", so prefix and suffix change case too. In the Turkish row the i of "istanbul"
  // becomes U+0130, the two UTF-8 bytes C4 B0, which a culture-blind conversion would not produce.
  const Case cases[] = {
      {Mode::UpperCase, "en-US", "key_on", "LEVEL: SWITCHED ON!", "AUTHORED TEXT"},
      {Mode::LowerCase, "en-US", "key_on", "level: switched on!", "authored text"},
      {Mode::AsIs, "en-US", "key_on", "Level: Switched on!", "Authored Text"},
      {Mode::UpperCase, "tr-TR", "key_city", "LEVEL: \xC4\xB0STANBUL!", "AUTHORED TEXT"},  // the dotted capital I
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Lives for one pass of the loop, so the steps below run under the case's culture and the next
    // case starts from the previous one.
    platform::ScopedCurrentCulture culture(c.culture);
    auto node = TextNode<UiDataStorageNodeText>(c.shown, c.key);
    node->prefix.SetValue(std::string("Level: "));
    node->suffix.SetValue(std::string("!"));
    // Has no prefix or translation, so its text for "A" would differ from `shown`. The raw widget
    // is checked for the fallback alone.
    auto raw = TextNode<UiDataStorageNodeRawText>(c.shown, c.key);
    auto& localisedWidget = MakeWidget<UiSelectorPopulatorRichText>("Authored Text");
    auto& localised = Bind<UiSelectorPopulatorRichText>(localisedWidget);
    localised.mode = c.mode;
    AddState(localised, "A", node);
    auto& rawWidget = MakeWidget<UiSelectorPopulatorRawRichText>("Authored Text");
    auto& rawPopulator = Bind<UiSelectorPopulatorRawRichText>(rawWidget);
    rawPopulator.mode = c.mode;
    AddState(rawPopulator, "A", raw);
    SetState("A");
    Step();
    EXPECT_EQ(localisedWidget.text(), c.shown);
    // No record is named "B". The authored text goes through the same case conversion as a node's
    // text, so "Authored Text" becomes "AUTHORED TEXT" under UpperCase.
    SetState("B");
    Step();
    EXPECT_EQ(localisedWidget.text(), c.unmatched);
    EXPECT_EQ(rawWidget.text(), c.unmatched);
  }
}

TEST_F(SelectorTextPopulatorsTest, AnUnsupportedModeFailsEveryRefreshAndWritesNothing) {
  auto node = TextNode<UiDataStorageNodeRawText>("node", "from the node");
  auto& widget = MakeWidget<UiSelectorPopulatorRawRichText>("authored");
  auto& p = Bind<UiSelectorPopulatorRawRichText>(widget);
  AddState(p, "A", node);
  // A value the formatter does not support, set before the first step so that set-up meets it too.
  p.mode = Mode(3);
  SetState("A");
  // Caught by hand because the message is checked as well as the type: it must carry the number of
  // the mode.
  try {
    p.ModeFormat("text");
    ADD_FAILURE() << "mode 3 formatted";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Unsupported display mode: 3");
  }
  ExpectException("Unsupported display mode: 3");
  Step(3);
  // Exceptions thrown in a frame are collected by the fixture and do not reach the test. Three or
  // more in three steps means the populator is still polled after its first failure.
  EXPECT_GE(Exceptions().size(), 3u) << "at start and in each polled frame";
  EXPECT_EQ(widget.text(), "authored");
}

// ---- the rest of the surface -----------------------------------------------------------------

TEST_F(SelectorTextPopulatorsTest, TrimmersAndPlainFontsAreNotImplemented) {
  auto node = TextNode<UiDataStorageNodeText>("node", "key_on");
  auto& plainWidget = MakeWidget<UiSelectorPopulatorText>("authored");
  auto& plain = Bind<UiSelectorPopulatorText>(plainWidget);
  AddState(plain, "A", node);
  auto& rich = Bind<UiSelectorPopulatorRichText>(MakeWidget<UiSelectorPopulatorRichText>("authored"));
  AddState(rich, "A", node);
  // Runs set-up, which gives the records their values and captures the authored text and font.
  // FontValue, DefaultText and DefaultFont are read after it.
  Step();
  const UiSelectorPopulator::SceneObjectSet objects{&plainWidget.sceneObject()};
  EXPECT_THROW(plain.Dereference(objects, {}), NotImplementedException);
  EXPECT_THROW(rich.Dereference({}, {}), NotImplementedException);
  EXPECT_THROW(plain.stateList[0].FontValue(), NotImplementedException);
  // The same call throws for a plain record above. The rich one works, and its fallback hands back
  // the authored font object itself.
  EXPECT_EQ(rich.stateList[0].FontValue().get(), richFont.get()) << "the node has no rich font: the widget's";
  EXPECT_EQ(plain.DefaultText(), "authored");
  EXPECT_EQ(rich.DefaultFont().get(), richFont.get());
}

TEST_F(SelectorTextPopulatorsTest, RichMembersNameTheirStatesInOrder) {
  // The list is read without a step, so it does not depend on set-up. Duplicates and joined names
  // come back as they were added: "Off" appears twice and "A|B" is not split.
  auto node = TextNode<UiDataStorageNodeRawText>("node", "x");
  auto& raw = Bind<UiSelectorPopulatorRawRichText>(MakeWidget<UiSelectorPopulatorRawRichText>(""));
  for (const char* state : {"Off", "On", "Off", "A|B"}) AddState(raw, state, node);
  EXPECT_EQ(raw.StateNameList(), (std::vector<std::string>{"Off", "On", "Off", "A|B"}));
  auto& localised = Bind<UiSelectorPopulatorRichText>(MakeWidget<UiSelectorPopulatorRichText>(""));
  EXPECT_TRUE(localised.StateNameList().empty());
}

TEST_F(SelectorTextPopulatorsTest, EditorPreviewShowsTheChosenRecordsNode) {
  // No frame runs in this test. The preview reads the nodes directly and writes to the widget's
  // override fields, so it works before set-up and leaves the authored text untouched.
  auto localisedNode = TextNode<UiDataStorageNodeText>("localised", "key_on");
  localisedNode->colour.SetValue(Color::red);
  localisedNode->proFont().SetValue(otherFont);
  auto bare = Node<UiDataStorageNodeText>("bare");
  auto rawNode = TextNode<UiDataStorageNodeRawText>("raw", "raw string");
  auto& widget = MakeWidget<UiSelectorPopulatorRichText>("authored");
  auto& p = Bind<UiSelectorPopulatorRichText>(widget);
  AddState(p, "On", localisedNode);
  AddState(p, "Bare", bare);
  auto& rawWidget = MakeWidget<UiSelectorPopulatorRawRichText>("authored");
  auto& raw = Bind<UiSelectorPopulatorRawRichText>(rawWidget);
  AddState(raw, "On", rawNode);

  struct Case {
    int index;
    std::optional<std::string> text;
    std::optional<Color> colour;
    const platform::RichTextFont* font;
  };
  // An empty optional or null font means the override is cleared. Index 0 comes round again before
  // the out-of-range rows so that there is something to clear: with two records, 2 is the first
  // index past the end.
  const Case cases[] = {
      {0, "key_on", Color::red, otherFont.get()},  // the key, not its translation
      {1, std::nullopt, std::nullopt, nullptr},
      {0, "key_on", Color::red, otherFont.get()},
      {2, std::nullopt, std::nullopt, nullptr},  // out of range clears
      {-1, std::nullopt, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    p.editorStateIndex = c.index;
    p.OnEditorRefresh();
    EXPECT_EQ(widget.overrideText(), c.text);
    EXPECT_EQ(widget.overrideFontColour(), c.colour);
    EXPECT_EQ(widget.overrideFontAsset(), c.font);
  }
  // The index is left at its default, which picks the first record. The node has no colour, so
  // that override stays empty.
  raw.OnEditorRefresh();
  EXPECT_EQ(rawWidget.overrideText(), std::optional<std::string>("raw string"));
  EXPECT_EQ(rawWidget.overrideFontColour(), std::nullopt);
}

}  // namespace
}  // namespace tv::ui::populators::testing
