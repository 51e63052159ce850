// The UI data tree: value resolution and events, equality, filing and cloning
// list elements, and tree files that do not fit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/render/frame_capture.hpp"
#include "ui/tests/ui_manager_fixture.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"

namespace tv::ui::testing {

// A cell that also points at one other node, re-pointed like any reference.
class TestCell : public UiDataStorageNodeCell {
  TV_REFLECTABLE(TestCell);

 public:
  platform::Ref<UiDataStorageNode> other;

  // The base call re-points the components first, then this cell's own link. Remap gives the same
  // node back when the map has no pair for it, so a link that leads out of the cloned element
  // survives unchanged.
  void RemapReferences(ReferenceMap& map) override {
    UiDataStorageNodeCell::RemapReferences(map);
    other = map.Remap(other);
  }
  // Reports the base's references and then this one under its field name. The link may be unset,
  // so a visitor has to accept a null node.
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view)>& visit) const override {
    UiDataStorageNodeCell::ForEachNodeReference(visit);
    visit(other.get(), "other");
  }
};
TV_TYPE(TestCell, UiDataStorageNodeCell, "Tarvolin.UI.Tests")
  TV_FIELD(other)
TV_TYPE_END

// A node with a text value and a substitution list of sources only.
class TestText : public UiDataStorageNode {
  TV_REFLECTABLE(TestText);

 public:
  StringValue text;
  ColourValue colour;
  // Typed as plain nodes, so the list itself accepts a node of another kind; CheckAuthored narrows
  // it to text substitution sources.
  std::vector<platform::Ref<UiDataStorageNode>> substitutionList;
  // Each entry of the list is reported under the same name, without its index. An unset reference
  // or an empty slot is passed on as null.
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view)>& visit) const override {
    UiDataStorageNode::ForEachNodeReference(visit);
    visit(text.ReferenceNode(), "text");
    visit(colour.ReferenceNode(), "colour");
    for (const auto& s : substitutionList) visit(s.get(), "substitutionList");
  }
  // An empty slot passes. A filled one must also implement the substitution interface, which a
  // node type does not say by itself, hence the dynamic cast. An integer node put into the list
  // ends in the "not a text substitution source" message that the broken file test looks for.
  void CheckAuthored(const platform::AuthoredCheck& check) const override {
    UiDataStorageNode::CheckAuthored(check);
    for (const auto& s : substitutionList) {
      if (s && !dynamic_cast<const IUiDataStorageTextSubstitution*>(s.get())) {
        check.Fail(*this, "TestText", "substitutionList", "'" + s->name() + "' is not a text substitution source.");
      }
    }
  }
};
TV_TYPE(TestText, UiDataStorageNode, "Tarvolin.UI.Tests")
  TV_FIELD(text)
  TV_FIELD(colour)
  TV_FIELD(substitutionList)
TV_TYPE_END

// Records its hooks, to pin the order the asset calls them in.
class TestRecorder : public UiDataStorageNode {
  TV_REFLECTABLE(TestRecorder);

 public:
  // One list shared by all recorder nodes, so the order across several nodes and kinds can be read
  // from it. It outlives a single test, which is why the fixture clears it on construction.
  static std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
  }
  // Carried over to clones: a test sets it on the template and it is the clone that throws when it
  // is added.
  bool throwOnInitialise = false;
  // Logs before it throws, so a failing node still leaves its line in the trace. The original is
  // null for a node initialised along with its asset and is the template for a clone, which gives
  // lines such as "init a1" and "init a1[4] from a1".
  void OnInitialise(UiDataStorageNode* original) override {
    UiDataStorageNode::OnInitialise(original);
    Trace().push_back("init " + GetDisplayName() + (original ? " from " + original->GetDisplayName() : ""));
    if (throwOnInitialise) throw InvalidOperationException("initialise failed");
  }
  // Has no guard against a second call: a clone that was shut down with its asset and is then
  // removed logs its shutdown twice, and the hook test relies on seeing both.
  void OnShutdown() override {
    UiDataStorageNode::OnShutdown();
    Trace().push_back("shutdown " + GetDisplayName());
  }
  void OnAddNode(ReferenceMap& map) override {
    UiDataStorageNode::OnAddNode(map);
    Trace().push_back("add " + GetDisplayName());
  }
  void OnRemoveNode() override {
    UiDataStorageNode::OnRemoveNode();
    Trace().push_back("remove " + GetDisplayName());
  }
};
TV_TYPE(TestRecorder, UiDataStorageNode, "Tarvolin.UI.Tests")
  TV_FIELD(throwOnInitialise)
TV_TYPE_END
class TestRecorderTwo : public TestRecorder {
  TV_REFLECTABLE(TestRecorderTwo);
};
// A separate type with no fields of its own. What matters is that GetType differs from
// TestRecorder's, so its nodes are filed under an entry of their own although they inherit the
// same hooks.
TV_TYPE(TestRecorderTwo, TestRecorder, "Tarvolin.UI.Tests")
TV_TYPE_END
class TestRecorderThree : public TestRecorder {
  TV_REFLECTABLE(TestRecorderThree);
};
TV_TYPE(TestRecorderThree, TestRecorder, "Tarvolin.UI.Tests")
TV_TYPE_END

// Keys become "<language>:<key>".
class TestConverter : public framework::ILocalisationConverter {
 public:
  // Public so that a test can switch the language halfway and see which strings were converted
  // before the switch.
  std::string language = "en";
  std::string Language() override { return language; }
  std::string LanguageCode() override { return language; }
  // The result names both the language and the key, so a test can tell a stale conversion from a
  // fresh one: "en:loc_a" against "fr:loc_a".
  std::string ConvertLocalisationText(const std::string& key) override { return language + ":" + key; }
};

namespace {

// A one-pixel image: textures are decoded from image files.
std::string TinyPng() {
  platform::CapturedImage image;
  image.width = 1;
  image.height = 1;
  // One pixel of four channels needs 4 bytes, and 255 in each makes it opaque white. The buffer
  // has to hold width times height times 4 bytes.
  image.rgba.assign(4, 255);
  platform::Bytes png = platform::EncodePng(image);
  // The encoded image is binary and may contain zero bytes, so the string is built from a range
  // and not from a C string.
  return std::string(png.begin(), png.end());
}

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixture for the data tree tests. Tree files name node types by text, so the test kinds are added
// to the registry before a test loads a file. Trees are either built in code with Node or written
// as file text and loaded through Store.
class UiDataTest : public platform::testing::EngineFixture {
 protected:
  UiDataTest() {
    platform::TypeRegistry::Instance().Add<TestCell>();
    platform::TypeRegistry::Instance().Add<TestText>();
    platform::TypeRegistry::Instance().Add<TestRecorder>();
    platform::TypeRegistry::Instance().Add<TestRecorderTwo>();
    platform::TypeRegistry::Instance().Add<TestRecorderThree>();
    TestRecorder::Trace().clear();
  }
  platform::Resources& Store() { return engine().GetResources(); }

  // Creates a node, names it and files it in the asset under its own kind. The order of these
  // calls in a test matters: the first node of a kind fixes where that kind stands in the asset's
  // map, and later nodes of the kind join the same entry.
  template <class T>
  platform::AssetRef<T> Node(UiDataStorageAsset& asset, std::string id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset.FileNode(node);
    return node;
  }
  // Adds the text under a path and loads it by that path without the ending. Returns the failure's
  // message, or "<loaded>" when nothing was thrown, so a file that wrongly loads fails the
  // caller's substring checks. The name should be new for each call, because loaded assets are
  // cached by path.
  std::string LoadError(const std::string& name, const std::string& text) {
    Files().Add("ui/data/" + name + ".asset.json", text);
    try {
      Store().LoadOrThrow("ui/data/" + name, &platform::TypeOf<UiDataStorageAsset>());
    } catch (const Exception& e) {
      return e.Message();
    }
    return "<loaded>";
  }
};

TEST_F(UiDataTest, ResolutionChainCurrentThenReferenceThenConstant) {
  auto asset = UiDataStorageAsset::Create();
  auto seven = Node<UiDataStorageNodeIntegerValue>(*asset, "seven");
  seven->value = 7;
  UiDataStorageNode::IntegerValue v;
  // Nothing is set at any of the three levels, so the value is unassigned and reading it throws
  // instead of giving a default 0.
  EXPECT_FALSE(v.Assigned());
  try {
    (void)v.Value();
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(e.Message(),
              "Value has not been set. Either use the element's default value or check the value of 'Assigned' to see "
              "is a value is set");
  }
  v.constantValue = 5;
  v.constantValueSet = true;
  // From here both fallbacks are present: the constant 5 and the reference 7. The reads below go
  // current value, then reference, then constant. So the result is 7, then 9 with the node
  // overridden, 3 once a current value is set, 9 again after Unset, 7 without the override, and 5
  // when the node is marked unused.
  v.referenceValue = platform::Ref<UiDataStorageNodeIntegerValue>(seven.get());
  EXPECT_EQ(v.Value(), 7);
  seven->Override(9);
  EXPECT_EQ(v.Value(), 9);
  v.SetValue(3);
  EXPECT_EQ(v.Value(), 3);
  v.Unset();
  EXPECT_EQ(v.Value(), 9);
  seven->CancelOverride();
  EXPECT_EQ(v.Value(), 7);
  seven->used = false;
  EXPECT_EQ(v.Value(), 5);  // an unused value node is skipped
}

TEST_F(UiDataTest, EventTracesOfSetAndUnset) {
  std::vector<std::string> trace;
  UiDataStorageNode::IntegerValue v;
  v.onAssigned += [&](int a, int b) { trace.push_back("assigned " + std::to_string(a) + ">" + std::to_string(b)); };
  v.onChanged += [&](int a, int b) { trace.push_back("changed " + std::to_string(a) + ">" + std::to_string(b)); };
  v.onSet += [&](int a) { trace.push_back("set " + std::to_string(a)); };
  v.onUnset += [&] { trace.push_back("unset"); };
  // Nothing was set yet, so this Unset raises no event and leaves no line in the trace.
  v.Unset();
  v.SetValue(4);
  // Setting an equal value again raises onAssigned alone. onChanged needs a different value, and
  // onSet needs a step from unset to set, which already happened in the call before.
  v.SetValue(4);
  // Unsetting goes back to the type's default, so it is reported as an assignment and a change
  // from 4 to 0 before the unset event.
  v.Unset();
  EXPECT_THAT(trace, ElementsAre("assigned 0>4", "changed 0>4", "set 4", "assigned 4>4", "assigned 4>0",
                                 "changed 4>0", "unset"));
  // Reading the flag also clears it, which is why the second read is false. The three assignments
  // and the unset above count as one pending change.
  EXPECT_TRUE(v.AcquireChanged());
  EXPECT_FALSE(v.AcquireChanged());

  UiDataStorageNode::BooleanValue b;
  EXPECT_TRUE(b.AcquireChanged());  // fresh: once
  EXPECT_FALSE(b.AcquireChanged());
  trace.clear();
  b.onChanged += [&](bool, bool) { trace.push_back("changed"); };
  b.onSet += [&](bool) { trace.push_back("set"); };
  // The stored default is already false, so there is no change to report, yet the value goes from
  // unset to set. onSet is therefore raised alone, and the flag stays clear.
  b.SetValue(false);
  EXPECT_THAT(trace, ElementsAre("set"));
  EXPECT_FALSE(b.AcquireChanged());
}

TEST_F(UiDataTest, AThrowingHandlerLeavesTheValueStoredAndTheRestUndone) {
  UiDataStorageNode::IntegerValue v;
  v.AcquireChanged();
  bool setRaised = false;
  // This handler runs after the value has been stored and before the flag and the set event. The
  // exception leaves through SetValue, so 2 stays readable as the current value while changed is
  // still false and onSet is not reached.
  v.onAssigned += [](int, int) { throw InvalidOperationException("boom"); };
  v.onSet += [&](int) { setRaised = true; };
  EXPECT_THROW(v.SetValue(2), InvalidOperationException);
  EXPECT_EQ(v.currentValue, 2);
  EXPECT_TRUE(v.currentValueSet);
  EXPECT_FALSE(v.changed);
  EXPECT_FALSE(setRaised);
}

TEST_F(UiDataTest, EqualityTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  UiDataStorageNode::FloatValue f;
  // The first NaN is a real change from 0, so the flag is read once to clear it before the
  // repeated set is judged.
  f.SetValue(nan);
  f.AcquireChanged();
  f.SetValue(nan);
  EXPECT_FALSE(f.AcquireChanged());  // NaN equals NaN

  UiDataStorageNode::ColourValue c;
  c.SetValue(platform::Color(1, 0.5f, 0, 1));
  c.AcquireChanged();
  c.SetValue(platform::Color(1, 0.5f, 0, 1));
  EXPECT_FALSE(c.AcquireChanged());
  // nextafter gives the closest float above 0.5, so a colour comparison with a tolerance would
  // miss this. The comparison is exact for each channel.
  c.SetValue(platform::Color(1, std::nextafter(0.5f, 1.0f), 0, 1));
  EXPECT_TRUE(c.AcquireChanged());

  UiDataStorageNode::StringValue s;
  s.SetEmpty();  // "" differs from absent text
  EXPECT_TRUE(s.AcquireChanged());
  s.SetValue(std::string());
  EXPECT_FALSE(s.AcquireChanged());

  UiDataStorageNode::SpriteValue sprite;
  auto one = platform::DataObject::CreateInstance<platform::Sprite>();
  sprite.SetValue(one);
  sprite.AcquireChanged();
  // The value still refers to the sprite after it is destroyed. The empty reference set next
  // compares equal to it, so a reader gets no change signal for a sprite that died.
  platform::DestroyNow(one.get());
  sprite.SetValue(platform::AssetRef<platform::Sprite>());  // destroyed equals none
  EXPECT_FALSE(sprite.AcquireChanged());

  UiDataStorageNode::LocalisationValue text;
  int changedCount = 0;
  std::vector<bool> sameObject;
  text.onChanged += [&](const LocalisationStringPtr&, const LocalisationStringPtr&) { ++changedCount; };
  text.onAssigned += [&](const LocalisationStringPtr& a, const LocalisationStringPtr& b) {
    sameObject.push_back(a.get() == b.get());
  };
  // Both calls write the key into the string object that the value already holds. Old and new are
  // then the same pointer, so onAssigned fires while onChanged does not, although the key ends up
  // as "loc_two". Code that needs to notice a new key cannot rely on onChanged here.
  text.SetValue("loc_one");
  text.SetValue("loc_two");
  EXPECT_EQ(changedCount, 0);  // the current string is reused
  EXPECT_THAT(sameObject, ElementsAre(true, true));
  EXPECT_EQ(text.Value()->Key(), "loc_two");
}

TEST_F(UiDataTest, DisplayNameMatchingAndTheAnimatorCount) {
  auto asset = UiDataStorageAsset::Create();
  auto a = Node<UiDataStorageNodeIntegerValue>(*asset, "Reward");
  EXPECT_EQ(a->GetDisplayName(), "Reward");
  // An absent and an empty custom identifier give the same plain name. Only text inside it adds
  // the brackets, as in "Reward[7]".
  a->customIdentifier = "";
  EXPECT_EQ(a->GetDisplayName(), "Reward");
  a->customIdentifier = "7";
  EXPECT_EQ(a->GetDisplayName(), "Reward[7]");
  auto b = Node<UiDataStorageNodeIntegerValue>(*asset, "Reward");
  // a now shows as "Reward[7]" and b as "Reward", and they still match, so the custom identifier
  // takes no part in the comparison. That lets a clone be recognised by its template's name.
  EXPECT_TRUE(a->Matches(b.get()));
  EXPECT_THROW(a->Matches(nullptr), NullReferenceException);
  // No animator was started. The count is a plain counter with no floor at zero, so one stop takes
  // it from 0 to -1.
  a->StopAnimator();
  EXPECT_EQ(a->AnimatorReferenceCount, -1);
}

TEST_F(UiDataTest, ShutdownEventIsOneShot) {
  auto asset = UiDataStorageAsset::Create();
  auto a = Node<UiDataStorageNodeIntegerValue>(*asset, "a");
  int calls = 0;
  auto listener = [&] { ++calls; };
  a->shutdownEvent += platform::Delegate<void()>(listener);
  // The same listener is added twice on purpose: the event keeps duplicates and calls it twice.
  // The first shutdown makes 2 calls and empties the event, so the second adds none and the total
  // is 2, not 4.
  a->shutdownEvent += platform::Delegate<void()>(listener);
  asset->Initialise(nullptr);
  asset->Shutdown();
  asset->Shutdown();
  EXPECT_EQ(calls, 2);
}

TEST_F(UiDataTest, ConstantStringTexts) {
  platform::DeviceConfig device;
  device.version = "1.4.0";
  device.long_version_code = 57;
  Restart(device);
  auto asset = UiDataStorageAsset::Create();
  auto version = Node<UiDataStorageNodeConstantStringValue>(*asset, "version");
  version->value = UiDataStorageNodeConstantStringValue::ConstantValue::Version;
  version->Override(UiDataStorageNodeConstantStringValue::ConstantValue::ApplicationName);
  EXPECT_EQ(version->AssignedText(), "1.4.0.57");  // the override is not consulted
  // A number outside the known constants can be stored. It fails when the text is asked for, and
  // the message carries the number itself.
  version->value = static_cast<UiDataStorageNodeConstantStringValue::ConstantValue>(5);
  try {
    version->AssignedText();
    FAIL();
  } catch (const NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "5 is not yet supported");
  }
  auto player = Node<UiDataStorageNodeStringValue>(*asset, "player");
  player->value = std::string("Ann");
  // An unused node reports that it is not assigned, but its text can still be read. A caller that
  // cares about the used flag must test Assigned first, as AssignedText will not tell it.
  player->used = false;
  EXPECT_FALSE(player->Assigned());
  EXPECT_EQ(player->AssignedText(), "Ann");
  player->Override(std::string("Bo"));
  EXPECT_EQ(player->AssignedText(), "Bo");
}

TEST_F(UiDataTest, InitialiseFollowsMapOrderAndFilingClones) {
  auto asset = UiDataStorageAsset::Create();
  auto animate = Node<UiDataStorageNodeAnimate>(*asset, "anim");
  auto i1 = Node<UiDataStorageNodeIntegerValue>(*asset, "i1");
  auto f1 = Node<UiDataStorageNodeFloatValue>(*asset, "f1");
  auto i2 = Node<UiDataStorageNodeIntegerValue>(*asset, "i2");
  // The animate node is filed before f1, the node that lists it. Tree files must keep the same
  // order, or they are rejected with "must come before".
  f1->animatorList.emplace_back(animate.get());
  asset->Initialise(nullptr);
  std::vector<std::string> order;
  for (UiDataStorageNode* n : asset->UiDataStorage()) order.push_back(n->identifier);
  // Filing order was anim, i1, f1, i2. The walk goes kind by kind, in the order in which the kinds
  // first appeared, so i2 moves up beside i1 and f1 comes last.
  EXPECT_THAT(order, ElementsAre("anim", "i1", "i2", "f1"));
  EXPECT_EQ(animate->AffectedCount(), 1u);

  UiDataStorageNode::ReferenceMap map;
  // The last argument becomes the clone's custom identifier, which is how "3" turns i1 into
  // "i1[3]". The clone joins the two integer nodes, making three, and removing it brings the count
  // back to two.
  auto clone = asset->AddNode(map, i1->GetType(), *i1, "3");
  EXPECT_EQ(asset->GetSpecificDataStorage<UiDataStorageNodeIntegerValue>().size(), 3u);
  EXPECT_EQ(clone->GetDisplayName(), "i1[3]");
  asset->RemoveNode(clone->GetType(), *clone);
  EXPECT_EQ(asset->GetSpecificDataStorage<UiDataStorageNodeIntegerValue>().size(), 2u);

  // A template in another asset: the first clone makes the kind's entry; a base kind files under its own name.
  auto other = UiDataStorageAsset::Create();
  auto base = other->AddNode<UiDataStorageNode>(map, *f1, "x");
  EXPECT_EQ(other->GroupCount(), 1u);
  EXPECT_EQ(other->GetSpecificDataStorage<UiDataStorageNode>().size(), 1u);
  // A node must be removed under the kind it was filed under. The clone is a float node but stands
  // under the base kind, so passing its own type would look in the wrong entry. The last node out
  // also removes the entry, taking the group count from 1 to 0.
  other->RemoveNode(platform::TypeOf<UiDataStorageNode>(), *base);
  EXPECT_EQ(other->GroupCount(), 0u);
  // No entry exists for the float kind in this asset, so the removal throws instead of doing
  // nothing.
  EXPECT_THROW(other->RemoveNode(f1->GetType(), *f1), KeyNotFoundException);
  // Both results are alive during this comparison, so two different addresses mean that each call
  // builds its own list. A caller gains nothing by keeping the pointer from one call for use with
  // another.
  EXPECT_NE(asset->NamePrefixList().data(), asset->NamePrefixList().data());
  EXPECT_EQ(asset->NamePrefixList().size(), 3u);
}

TEST_F(UiDataTest, ReferenceMapRemapsMappedNodesOnly) {
  auto asset = UiDataStorageAsset::Create();
  auto original = Node<UiDataStorageNodeIntegerValue>(*asset, "n");
  auto clone = Node<UiDataStorageNodeIntegerValue>(*asset, "n");
  auto unmapped = Node<UiDataStorageNodeIntegerValue>(*asset, "u");
  auto doomed = Node<UiDataStorageNodeIntegerValue>(*asset, "d");
  auto doomedClone = Node<UiDataStorageNodeIntegerValue>(*asset, "d");
  UiDataStorageNode::ReferenceMap map;
  map.AddMapping(*original, *clone);
  map.AddMapping(*doomed, *doomedClone);
  // An original may be mapped once. The failed call leaves the map as it was, with 2 pairs and the
  // first clone still in place.
  EXPECT_THROW(map.AddMapping(*original, *unmapped), DuplicateKeyException);  // an argument error
  EXPECT_EQ(map.Count(), 2u);

  EXPECT_EQ(map.Remap<UiDataStorageNode>(nullptr), nullptr);
  EXPECT_EQ(map.Remap<UiDataStorageNode>(original.get()), clone.get());
  // A node without a pair comes back unchanged. This is what lets a whole element be re-pointed
  // blindly: links inside it are swapped and links out of it are kept.
  EXPECT_EQ(map.Remap<UiDataStorageNode>(unmapped.get()), unmapped.get());
  platform::Ref<UiDataStorageNode> ref(original.get());
  // Returns whether the reference was changed. An unset reference gives false and stays unset.
  EXPECT_TRUE(map.TryRemap(ref));
  EXPECT_EQ(ref.get(), clone.get());
  EXPECT_FALSE(map.TryRemap(ref));  // a clone is never a key: re-pointing is idempotent
  platform::Ref<UiDataStorageNode> none;
  EXPECT_FALSE(map.TryRemap(none));
  EXPECT_FALSE(none.IsAssigned());

  // The clone must be of the kind asked for.
  auto floatNode = Node<UiDataStorageNodeFloatValue>(*asset, "f");
  // Maps a float node to an integer node, which AddMapping accepts. The kinds are compared at
  // lookup, when the caller states the type it wants, so the mistake shows up as a cast error
  // there. The failed TryRemap leaves the reference on the original.
  map.AddMapping(*floatNode, *unmapped);
  EXPECT_THROW(map.Remap<UiDataStorageNodeFloatValue>(floatNode.get()), InvalidCastException);
  platform::Ref<UiDataStorageNodeFloatValue> typed(floatNode.get());
  EXPECT_THROW(map.TryRemap(typed), InvalidCastException);
  EXPECT_EQ(typed.get(), floatNode.get());

  // A destroyed node counts as absent: it is returned as it is.
  platform::Ref<UiDataStorageNode> gone(doomed.get());
  platform::DestroyNow(doomed.get());
  // The pair for this node was added before it was destroyed and is still in the map, so the
  // unchanged reference shows that a destroyed node is passed over even when a pair exists for it.
  EXPECT_EQ(map.Remap(gone).raw(), gone.raw());
  EXPECT_FALSE(map.TryRemap(gone));
}

TEST_F(UiDataTest, NestedCellCloneRepointsInsideTheElementOnly) {
  auto asset = UiDataStorageAsset::Create();
  auto anim = Node<UiDataStorageNodeAnimate>(*asset, "anim");
  auto outside = Node<UiDataStorageNodeIntegerValue>(*asset, "O");
  auto c = Node<UiDataStorageNodeIntegerValue>(*asset, "C");
  auto b = Node<TestCell>(*asset, "B");
  auto a = Node<TestCell>(*asset, "A");
  // Builds the element A, which holds B, which holds C. B links back up to A, A links out to O,
  // and C is animated by a node outside the element. X stands outside and points in, to show that
  // cloning does not touch its links.
  b->components.emplace_back(c.get());
  b->other = platform::Ref<UiDataStorageNode>(a.get());  // the element's top node
  a->components.emplace_back(b.get());
  a->other = platform::Ref<UiDataStorageNode>(outside.get());
  c->animatorList.emplace_back(anim.get());
  auto watcher = Node<TestCell>(*asset, "X");  // outside the element, pointing into it
  watcher->other = platform::Ref<UiDataStorageNode>(b.get());
  watcher->components.emplace_back(c.get());
  asset->Initialise(nullptr);
  EXPECT_EQ(anim->AffectedCount(), 1u);
  // Six nodes: anim, O, C, B, A and X. The clone of A brings clones of B and C with it, so the
  // count rises to 9 and returns to 6 once the element is removed.
  const std::size_t nodesBefore = asset->UiDataStorage().size();

  UiDataStorageNode::ReferenceMap map;
  // Cloning the cell also clones its components, at each depth, and adds their pairs to the map.
  // The pair for the top node is left to the caller, who adds it and then starts the re-pointing
  // of the top clone.
  auto a2 = asset->AddNode<TestCell>(map, *a, "1");
  map.AddMapping(*a, *a2);
  // Re-points the links held by a2 itself and does not go down into b2. By now the pair for A is
  // in the map, yet b2's link still names the template's A, because b2 was handled before that
  // pair existed.
  a2->RemapReferences(map);
  auto* b2 = dynamic_cast<TestCell*>(a2->components[0].get());
  ASSERT_NE(b2, nullptr);
  EXPECT_NE(b2, b.get());
  UiDataStorageNode* c2 = b2->components[0].get();
  EXPECT_NE(c2, c.get());
  EXPECT_EQ(b2->other.get(), a.get());        // the top node's pair came last
  EXPECT_EQ(a2->other.get(), outside.get());  // outside references unchanged
  EXPECT_EQ(b->components[0].get(), c.get());  // the template untouched
  // Map order: inner components first, then the inner cell, then the top.
  auto view = map.RemappedNodes();
  // The view lists clones in the order their pairs were added. Inner nodes are complete before the
  // cell that holds them, so code walking the list meets a component before its owner.
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[0], c2);
  EXPECT_EQ(view[1], b2);
  EXPECT_EQ(view[2], a2.get());
  EXPECT_THROW(map.AddMapping(*outside, *outside), InvalidOperationException);
  // The clone registered with the template's animate node.
  EXPECT_EQ(anim->AffectedCount(), 2u);

  EXPECT_EQ(watcher->other.get(), b.get());  // nodes outside the element are never re-pointed
  EXPECT_EQ(watcher->components[0].get(), c.get());
  EXPECT_EQ(c2->GetDisplayName(), "C[1]");
  EXPECT_EQ(asset->UiDataStorage().size(), nodesBefore + 3);

  // A second pass changes nothing.
  a2->RemapReferences(map);
  EXPECT_EQ(a2->components[0].get(), b2);
  EXPECT_EQ(b2->components[0].get(), c2);
  EXPECT_EQ(b2->other.get(), a.get());
  EXPECT_EQ(a2->other.get(), outside.get());

  // Removing the element removes its clones; C' leaves the animate node it registered with.
  asset->RemoveNode(a2->GetType(), *a2);
  // Removing the top clone takes b2 and c2 out as well, three nodes in total. A caller should not
  // remove the components itself first.
  EXPECT_EQ(asset->UiDataStorage().size(), nodesBefore);
  // The clone of C left the animate node, and the check below shows that it was the clone and not
  // the template's C that was taken off the list.
  EXPECT_EQ(anim->AffectedCount(), 1u);
  EXPECT_EQ(anim->AffectedNodes()[0], c.get());
}

TEST_F(UiDataTest, ACloneUnregistersFromTheAnimateNodesItRegisteredWith) {
  auto asset = UiDataStorageAsset::Create();
  auto anim = Node<UiDataStorageNodeAnimate>(*asset, "anim");
  auto v = Node<UiDataStorageNodeIntegerValue>(*asset, "v");
  auto cell = Node<UiDataStorageNodeCell>(*asset, "cell");
  v->animatorList.emplace_back(anim.get());
  // The animate node is itself a component here, so it is cloned along with the node it animates.
  // In the previous test it stood outside the element and was shared by template and clone.
  cell->components.emplace_back(anim.get());
  cell->components.emplace_back(v.get());
  asset->Initialise(nullptr);
  UiDataStorageNode::ReferenceMap map;
  // The clone of v registers while its list still names the template's animate node, and its list
  // is re-pointed after that. Registration and list therefore disagree until the next shutdown,
  // and a node has to remember where it registered instead of reading its list again.
  auto cell2 = asset->AddNode<UiDataStorageNodeCell>(map, *cell, "1");
  auto* anim2 = dynamic_cast<UiDataStorageNodeAnimate*>(cell2->components[0].get());
  auto* v2 = cell2->components[1].get();
  ASSERT_NE(anim2, nullptr);
  EXPECT_EQ(v2->animatorList[0].get(), anim2);  // re-pointed
  EXPECT_EQ(anim->AffectedCount(), 2u);          // but registered with the template's
  EXPECT_EQ(anim2->AffectedCount(), 0u);
  // Shutting down, the clone leaves the template's animate node, not the one its list names now.
  asset->Shutdown();
  // Both counts are zero. Had v2 unregistered through its current list, it would still be counted
  // here on the template's animate node.
  EXPECT_EQ(anim->AffectedCount(), 0u);
  EXPECT_EQ(anim2->AffectedCount(), 0u);
  // Initialised again, it registers through its re-pointed list.
  asset->Initialise(nullptr);
  EXPECT_THAT(anim->AffectedNodes(), ElementsAre(v.get()));
  EXPECT_THAT(anim2->AffectedNodes(), ElementsAre(v2));
  // After the second initialise the list and the registration agree, so removing v2 empties the
  // cloned animate node and leaves v on the original one.
  asset->RemoveNode(v2->GetType(), *v2);
  EXPECT_EQ(anim2->AffectedCount(), 0u);
  EXPECT_THAT(anim->AffectedNodes(), ElementsAre(v.get()));
}

TEST_F(UiDataTest, TreeFilesAuthoredValuesAndReferences) {
  // The objects section holds the nodes by id, and mapEntryList files them by kind. A file can
  // name a node of another file by asset path and node name, which is how the panel below reaches
  // "arrow".
  Files().Add("ui/data/shared_texts.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeStringValue", "value": [{"ref": 2}]}]},
                 "objects": [{"id": 2, "type": "UiDataStorageNodeStringValue", "name": "arrow",
                              "fields": {"identifier": "arrow", "value": ">"}}]})");
  Files().Add("ui/data/panel.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeStringValue", "value": [{"ref": 2}]},
                   {"key": "TestText", "value": [{"ref": 3}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeStringValue", "name": "player", "fields": {"identifier": "player", "value": null}},
                   {"id": 3, "type": "TestText", "name": "title", "fields": {"identifier": "Title",
                     "text": {"reference": {"asset": "ui/data/shared_texts", "sub": "arrow"}},
                     "colour": {"current": [1, 1, 1, 1], "constant": [1, 0, 0, 1]},
                     "substitutionList": [{"ref": 2}]}}]})");
  auto panel = Store().Load<UiDataStorageAsset>("ui/data/panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel.get(), Store().Load<UiDataStorageAsset>("ui/data/panel").get());  // cached: one object
  // The entry order in the file plays no part here, as the node is fetched by kind. Its text has
  // no value of its own and is read through the reference, while its colour has both a current and
  // a constant value.
  auto text = panel->GetSpecificDataStorage<TestText>()[0];
  EXPECT_EQ(text->text.Value(), std::optional<std::string>(">"));
  EXPECT_TRUE(text->colour.currentValueSet);
  EXPECT_EQ(text->colour.constantValue.r, 1.0f);
  // The reference into the other file is recorded as a link of the asset. One foreign file is
  // named, so the count is 1.
  EXPECT_EQ(panel->LinkedAssetCount(), 1u);
  auto player = panel->GetSpecificDataStorage<UiDataStorageNodeStringValue>()[0];
  EXPECT_FALSE(player->value.has_value());  // null text is absent
}

TEST_F(UiDataTest, BrokenTreeFilesFailWithTheirPlace) {
  // Wraps the two varying parts, the map entries and the objects, in the fixed frame of a tree
  // file, so that a case shows just the fault it is about.
  auto file = [](const std::string& entries, const std::string& objects) {
    return R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [)" + entries +
           R"(]}, "objects": [)" + objects + "]}";
  };
  const std::string value2 = R"({"id": 2, "type": "UiDataStorageNodeIntegerValue", "name": "two", "fields": {"identifier": "two"}})";
  const std::string anim3 = R"({"id": 3, "type": "UiDataStorageNodeAnimate", "name": "anim", "fields": {}})";
  // The name doubles as the file name, so it must be unique among the cases and fit in a path. The
  // expected text is a part of the message, not the whole of it.
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  // The cases cover reading a node, resolving references and the rules for filing. In "order", for
  // example, the integer entry comes first and its node lists animate node 3, whose entry follows
  // it. In "other_kind" an integer node stands under the float kind, which is neither its own kind
  // nor a base of it.
  const Case cases[] = {
      {"unknown_kind", file("", R"({"id": 2, "type": "UiDataStorageNodeNope"})"), "UiDataStorageNodeNope"},
      {"unknown_field", file(R"({"key": "UiDataStorageNodeIntegerValue", "value": [{"ref": 2}]})",
                             R"({"id": 2, "type": "UiDataStorageNodeIntegerValue", "name": "two", "fields": {"nope": 1}})"),
       "UiDataStorageNodeIntegerValue.nope"},
      {"wrong_form", file(R"({"key": "TestText", "value": [{"ref": 2}]})",
                          R"({"id": 2, "type": "TestText", "name": "t", "fields": {"colour": {"constant": "red"}}})"),
       "TestText.colour"},
      {"bad_value_key", file(R"({"key": "TestText", "value": [{"ref": 2}]})",
                             R"({"id": 2, "type": "TestText", "name": "t", "fields": {"colour": {"now": [1,1,1,1]}}})"),
       "unknown key 'now'"},
      {"dangling", file(R"({"key": "UiDataStorageNodeIntegerValue", "value": [{"ref": 9}]})", value2), "dangling"},
      {"wrong_kind_reference",
       file(R"({"key": "UiDataStorageNodeIntegerValue", "value": [{"ref": 2}]}, {"key": "TestText", "value": [{"ref": 4}]})",
            value2 + R"(, {"id": 4, "type": "TestText", "name": "t", "fields": {"text": {"reference": {"ref": 2}}}})"),
       "TestText.text"},
      {"unfiled", file("", value2), "not filed"},
      {"twice", file(R"({"key": "UiDataStorageNodeIntegerValue", "value": [{"ref": 2}, {"ref": 2}]})", value2),
       "filed twice"},
      {"other_kind", file(R"({"key": "UiDataStorageNodeFloatValue", "value": [{"ref": 2}]})", value2),
       "neither its own kind"},
      {"order", file(R"({"key": "UiDataStorageNodeIntegerValue", "value": [{"ref": 2}]}, {"key": "UiDataStorageNodeAnimate", "value": [{"ref": 3}]})",
                     R"({"id": 2, "type": "UiDataStorageNodeIntegerValue", "name": "two", "fields": {"animatorList": [{"ref": 3}]}}, )" + anim3),
       "must come before"},
      {"not_a_source",
       file(R"({"key": "UiDataStorageNodeIntegerValue", "value": [{"ref": 2}]}, {"key": "TestText", "value": [{"ref": 4}]})",
            value2 + R"(, {"id": 4, "type": "TestText", "name": "t", "fields": {"substitutionList": [{"ref": 2}]}})"),
       "not a text substitution source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = LoadError(c.name, c.text);
    // Whatever the fault, the message has to name the full path with its ending, so that an author
    // can find the file. The second check wants the detail of the fault in the same message.
    EXPECT_THAT(message, HasSubstr(std::string("ui/data/") + c.name + ".asset.json"));
    EXPECT_THAT(message, HasSubstr(c.expected));
  }
  ExpectException("ui/data/");
}


// ---- more of the values -------------------------------------------------------------

// Sets `first`, reads the changed flag clear, sets `second`: whether that counted as a change.
template <class V, class T>
bool SecondSetChanges(const T& first, const T& second) {
  V v;
  int changedEvents = 0;
  v.onChanged += [&](const typename V::ValueType&, const typename V::ValueType&) { ++changedEvents; };
  v.SetValue(first);
  // A fresh value counts as changed, and the first set may add to that. The flag and the event
  // counter are both cleared here, so that what follows belongs to the second set alone.
  v.AcquireChanged();
  changedEvents = 0;
  v.SetValue(second);
  const bool flag = v.AcquireChanged();
  // The flag and the event must tell the same story. The check sits in the helper, so it covers
  // each case that goes through it, and a failure is labelled by the caller's trace.
  EXPECT_EQ(flag, changedEvents == 1);
  return flag;
}

TEST_F(UiDataTest, EqualityRulesPerValueType) {
  using N = UiDataStorageNode;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto spriteA = platform::DataObject::CreateInstance<platform::Sprite>();
  auto spriteB = platform::DataObject::CreateInstance<platform::Sprite>();
  auto doomed = platform::DataObject::CreateInstance<platform::Sprite>();
  // Two separate arrays with the same single sprite in them. They tell identity from content:
  // setting the same array again is no change, but setting the equal one is.
  auto sharedArray = std::make_shared<std::vector<platform::AssetRef<platform::Sprite>>>(1, spriteA);
  auto equalArray = std::make_shared<std::vector<platform::AssetRef<platform::Sprite>>>(1, spriteA);
  auto url = std::make_shared<framework::CacheUrl>();
  engine();
  platform::SceneObject* rootObject = platform::SceneObject::Create("Root");
  auto* root = rootObject->AddComponent<platform::RectTransform>();
  platform::Ref<platform::RectTransform> rootRef(root);
  struct Case {
    const char* name;
    // Stored as a function so that it runs inside the loop, under the trace that names the case,
    // and not while the table is being built.
    std::function<bool()> secondSetChanges;
    bool expected;
  };
  // The second column runs two sets and the third says whether the second one is a change. Plain
  // values, text and pairs compare by content, with NaN equal to itself, zero equal to minus zero,
  // and absent text different from "". Resources, arrays, addresses and insets compare by object,
  // so two empty insets differ.
  const Case cases[] = {
      {"bool same", [] { return SecondSetChanges<N::BooleanValue>(true, true); }, false},
      {"bool differs", [] { return SecondSetChanges<N::BooleanValue>(true, false); }, true},
      {"int same", [] { return SecondSetChanges<N::IntegerValue>(4, 4); }, false},
      {"int differs", [] { return SecondSetChanges<N::IntegerValue>(4, 5); }, true},
      {"float NaN twice", [&] { return SecondSetChanges<N::FloatValue>(nan, nan); }, false},
      {"float NaN to 1", [&] { return SecondSetChanges<N::FloatValue>(nan, 1.0f); }, true},
      {"float last bit", [] { return SecondSetChanges<N::FloatValue>(1.0f, std::nextafter(1.0f, 2.0f)); }, true},
      {"float zero signs", [] { return SecondSetChanges<N::FloatValue>(0.0f, -0.0f); }, false},
      {"enumeration same", [] { return SecondSetChanges<N::TextAnchorValue>(TextAnchor::LowerLeft, TextAnchor::LowerLeft); }, false},
      {"enumeration differs", [] { return SecondSetChanges<N::TextAnchorValue>(TextAnchor::LowerLeft, TextAnchor::UpperLeft); }, true},
      {"colour same", [] { return SecondSetChanges<N::ColourValue>(platform::Color(1, 0.5f, 0, 1), platform::Color(1, 0.5f, 0, 1)); }, false},
      {"colour NaN component twice", [&] { return SecondSetChanges<N::ColourValue>(platform::Color(nan, 0, 0, 1), platform::Color(nan, 0, 0, 1)); }, false},
      {"colour alpha last bit", [] { return SecondSetChanges<N::ColourValue>(platform::Color(1, 1, 1, 0.5f), platform::Color(1, 1, 1, std::nextafter(0.5f, 0.0f))); }, true},
      {"rectangle same", [] { return SecondSetChanges<N::RectangleValue>(platform::Rect(1, 2, 3, 4), platform::Rect(1, 2, 3, 4)); }, false},
      {"rectangle height", [] { return SecondSetChanges<N::RectangleValue>(platform::Rect(1, 2, 3, 4), platform::Rect(1, 2, 3, 5)); }, true},
      {"vector same", [] { return SecondSetChanges<N::Vector3Value>(platform::Vector3(1, 2, 3), platform::Vector3(1, 2, 3)); }, false},
      {"vector z", [] { return SecondSetChanges<N::Vector3Value>(platform::Vector3(1, 2, 3), platform::Vector3(1, 2, 4)); }, true},
      {"text same content", [] { return SecondSetChanges<N::StringValue>(std::optional<std::string>("a"), std::optional<std::string>(std::string("a"))); }, false},
      {"absent text to empty", [] { return SecondSetChanges<N::StringValue>(std::optional<std::string>(), std::optional<std::string>("")); }, true},
      {"pair same", [] { return SecondSetChanges<N::StringIntPairValue>(N::StringIntPair("k", 1), N::StringIntPair("k", 1)); }, false},
      {"pair absent key to empty", [] { return SecondSetChanges<N::StringBoolPairValue>(N::StringBoolPair(std::nullopt, true), N::StringBoolPair("", true)); }, true},
      {"pair NaN twice", [&] { return SecondSetChanges<N::StringFloatPairValue>(N::StringFloatPair("k", nan), N::StringFloatPair("k", nan)); }, false},
      {"child same", [&] { return SecondSetChanges<N::RectTransformChildValue>(N::RectTransformChild(rootRef, "a"), N::RectTransformChild(rootRef, "a")); }, false},
      {"child name differs", [&] { return SecondSetChanges<N::RectTransformChildValue>(N::RectTransformChild(rootRef, "a"), N::RectTransformChild(rootRef, "b")); }, true},
      {"sprite same object", [&] { return SecondSetChanges<N::SpriteValue>(spriteA, spriteA); }, false},
      {"sprite other object", [&] { return SecondSetChanges<N::SpriteValue>(spriteA, spriteB); }, true},
      {"sprite none twice", [] { return SecondSetChanges<N::SpriteValue>(platform::AssetRef<platform::Sprite>(), platform::AssetRef<platform::Sprite>()); }, false},
      {"sprite destroyed to none",
       [&] {
         // Written out because the sprite has to be destroyed between the two sets, which the
         // helper leaves no room for.
         N::SpriteValue v;
         v.SetValue(doomed);
         v.AcquireChanged();
         platform::DestroyNow(doomed.get());
         v.SetValue(platform::AssetRef<platform::Sprite>());
         return v.AcquireChanged();
       },
       false},
      {"sprite array same array", [&] { return SecondSetChanges<N::SpriteArrayValue>(sharedArray, sharedArray); }, false},
      {"sprite array equal content", [&] { return SecondSetChanges<N::SpriteArrayValue>(sharedArray, equalArray); }, true},
      {"cache url same", [&] { return SecondSetChanges<N::CacheUrlValue>(url, url); }, false},
      {"cache url two empty ones", [&] { return SecondSetChanges<N::CacheUrlValue>(url, std::make_shared<framework::CacheUrl>()); }, true},
      {"inset two objects", [] { return SecondSetChanges<N::TransformInsetValue>(std::make_shared<RectTransformInset>(), std::make_shared<RectTransformInset>()); }, true},
      {"rect transform same", [&] { return SecondSetChanges<N::RectTransformValue>(rootRef, rootRef); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.secondSetChanges(), c.expected);
  }
}

TEST_F(UiDataTest, SetEmptyStoresEachKindsEmptyForm) {
  UiDataStorageNode::StringValue text;
  text.SetEmpty();
  EXPECT_EQ(text.Value(), std::optional<std::string>(""));
  UiDataStorageNode::CacheUrlValue url;
  // The empty form of an address is a real object that is empty, not a null pointer, so a reader
  // may follow it without a null check.
  url.SetEmpty();
  ASSERT_TRUE(url.Value());
  EXPECT_TRUE(url.Value()->Empty());
  const framework::CacheUrl* first = url.Value().get();
  url.AcquireChanged();
  url.SetEmpty();  // a new empty address: another object, so a change
  EXPECT_NE(url.Value().get(), first);
  EXPECT_TRUE(url.AcquireChanged());
  UiDataStorageNode::StringIntPairValue count;
  count.SetValue(UiDataStorageNode::StringIntPair("level", 3));
  // Both halves are reset: the key "level" becomes absent and the 3 becomes 0. For a pair the
  // empty key is absent text, while for a plain string the empty form is "".
  count.SetEmpty();
  EXPECT_FALSE(count.Value().Key.has_value());
  EXPECT_EQ(count.Value().Value, 0);
  UiDataStorageNode::StringBoolPairValue flag;
  flag.SetValue(UiDataStorageNode::StringBoolPair("on", true));
  flag.SetEmpty();
  EXPECT_FALSE(flag.Value().Key.has_value());
  EXPECT_FALSE(flag.Value().Value);
  UiDataStorageNode::StringFloatPairValue speed;
  // Called on a value that was not set before. The stored data does not change, but the value now
  // counts as set and hides its reference and constant.
  speed.SetEmpty();
  EXPECT_TRUE(speed.currentValueSet);
  EXPECT_EQ(speed.Value().Value, 0.0f);
}

TEST_F(UiDataTest, AcquireChangedFollowsChangesAndCopiesStartChanged) {
  UiDataStorageNode::IntegerValue v;
  int subscriberCalls = 0;
  v.onAssigned += [&](int, int) { ++subscriberCalls; };
  EXPECT_TRUE(v.AcquireChanged());
  EXPECT_FALSE(v.AcquireChanged());
  v.SetValue(0);  // the default: no change
  EXPECT_FALSE(v.AcquireChanged());
  v.SetValue(2);
  v.SetValue(3);
  EXPECT_TRUE(v.AcquireChanged());  // one flag for any number of changes
  EXPECT_FALSE(v.AcquireChanged());

  // A copy takes over the value and the fact that it is set. It starts with its own raised flag,
  // though the source's flag was just cleared, and without the source's listeners.
  UiDataStorageNode::IntegerValue copy(v);
  EXPECT_TRUE(copy.currentValueSet);
  EXPECT_EQ(copy.Value(), 3);
  EXPECT_TRUE(copy.AcquireChanged());
  copy.SetValue(8);
  // The three calls come from setting 0, 2 and 3 on the source, since onAssigned fires even for an
  // equal value. Had the copy kept the listener, setting 8 would have made it four.
  EXPECT_EQ(subscriberCalls, 3);  // the copy has no subscribers
  EXPECT_EQ(v.Value(), 3);

  // The same holds for the values of a cloned node.
  auto asset = UiDataStorageAsset::Create();
  auto text = Node<TestText>(*asset, "t");
  text->colour.SetValue(platform::Color(1, 0, 0, 1));
  // Clears the template's flag, so the raised flag seen on the clone below is the clone's own and
  // was not copied.
  text->colour.AcquireChanged();
  int colourEvents = 0;
  text->colour.onChanged += [&](const platform::Color&, const platform::Color&) { ++colourEvents; };
  UiDataStorageNode::ReferenceMap map;
  auto clone = asset->AddNode<TestText>(map, *text, "1");
  EXPECT_TRUE(clone->colour.AcquireChanged());
  EXPECT_EQ(clone->colour.Value().r, 1.0f);
  clone->colour.SetValue(platform::Color(0, 1, 0, 1));
  EXPECT_EQ(colourEvents, 0);
}

TEST_F(UiDataTest, LocalisationValuesConvertAndCountAChangeOnlyAfterUnset) {
  TestConverter converter;
  UiDataStorageNode::LocalisationValue v;
  v.constantValue = std::make_shared<framework::LocalisationString>("loc_constant");
  v.constantValueSet = true;
  // Hands the converter to the value, which passes it on to its constant string. Without it the
  // key could not be converted into "en:loc_constant".
  v.Initialise(&converter);
  EXPECT_EQ(v.Converter(), &converter);
  EXPECT_EQ(v.Value()->Value(), "en:loc_constant");
  // A string keeps the text it converted once, so a language switch does not show until Refresh is
  // called. Code that changes the language has to refresh the values itself.
  converter.language = "fr";
  EXPECT_EQ(v.Value()->Value(), "en:loc_constant");  // cached until refreshed
  v.Refresh();
  EXPECT_EQ(v.Value()->Value(), "fr:loc_constant");

  v.AcquireChanged();
  // No current string was set, only the constant, and still no change is reported. Reading back
  // gives "fr:loc_a", so the reused string has the converter too.
  v.SetValue("loc_a");
  EXPECT_FALSE(v.AcquireChanged());  // the current string object is reused
  EXPECT_EQ(v.Value()->Value(), "fr:loc_a");
  const framework::LocalisationString* first = v.Value().get();
  // Drops the current string, which does count as a change, and the constant shows through again.
  // The next SetValue then finds no object to reuse and makes a new one, which is why the listener
  // sees null as the old value.
  v.Unset();
  EXPECT_TRUE(v.AcquireChanged());
  EXPECT_EQ(v.Value()->Value(), "fr:loc_constant");
  std::vector<std::string> trace;
  v.onChanged += [&](const LocalisationStringPtr& was, const LocalisationStringPtr&) {
    trace.push_back(was ? "changed from " + was->Key() : "changed from none");
  };
  v.SetValue("loc_b");  // a new string, made with the converter
  EXPECT_THAT(trace, ElementsAre("changed from none"));
  EXPECT_NE(v.Value().get(), first);
  EXPECT_EQ(v.Value()->Value(), "fr:loc_b");
}

TEST_F(UiDataTest, ValueNodesOverrideSilentlyAndSourcesGiveTheirText) {
  auto asset = UiDataStorageAsset::Create();
  auto number = Node<UiDataStorageNodeIntegerValue>(*asset, "n");
  number->value = 7;
  UiDataStorageNode::IntegerValue v;
  v.referenceValue = platform::Ref<UiDataStorageNodeIntegerValue>(number.get());
  // Clears the initial flag. The reads after the override then show that a change inside a
  // referenced node does not raise the flag of the value that points at it.
  v.AcquireChanged();
  number->Override(9);
  EXPECT_FALSE(v.AcquireChanged());  // no event, no flag: readers see it on their next read
  EXPECT_EQ(v.Value(), 9);
  EXPECT_EQ(number->AssignedValue(), 9);
  EXPECT_EQ(number->Value(), 7);
  number->CancelOverride();
  EXPECT_EQ(number->overrideValue, 9);  // kept, no longer used
  EXPECT_EQ(number->AssignedValue(), 7);
  number->used = false;
  EXPECT_FALSE(v.Assigned());
  // The override wins over the unused mark: used is still false, yet the referring value is
  // assigned again because the node now has an override to give.
  number->Override(1);
  EXPECT_TRUE(v.Assigned());

  // The localisation node gives its string the manager's converter.
  engine();
  TestConverter converter;
  // The manager's type goes into the registry before the component is added. The converter is set
  // on the manager ahead of Initialise, which is when the nodes are given their manager.
  platform::TypeRegistry::Instance().Add<TestUiManager>();
  auto* manager = platform::SceneObject::Create("ui")->AddComponent<TestUiManager>();
  manager->SetLocalisationConverter(&converter);
  auto title = Node<UiDataStorageNodeLocalisationValue>(*asset, "title");
  title->value = std::make_shared<framework::LocalisationString>("loc_title");
  asset->Initialise(manager);
  EXPECT_EQ(title->Manager(), manager);
  EXPECT_EQ(title->LocalisationConverter(), &converter);
  // The node finds the converter through its manager, so the title reads "en:loc_title". The
  // override below is a string made by the test without a converter, and it shows its key behind a
  // star instead.
  EXPECT_EQ(title->AssignedText(), "en:loc_title");
  EXPECT_EQ(title->SubstitutionIdentifier(), "title");
  // Format on this node hands the text back as it came, with the placeholder in it, even though
  // the placeholder is the node's own identifier.
  EXPECT_EQ(title->Format("as is {title}"), "as is {title}");
  title->Override(std::make_shared<framework::LocalisationString>("loc_other"));
  EXPECT_EQ(title->AssignedText(), "*loc_other");  // an override has no converter of its own
  // Shutdown lets go of the manager. The converter is reached through the manager, so asking for
  // it afterwards throws instead of returning null.
  asset->Shutdown();
  EXPECT_EQ(title->Manager(), nullptr);
  EXPECT_THROW(title->LocalisationConverter(), NullReferenceException);

  auto broken = Node<UiDataStorageNodeLocalisationValue>(*asset, "broken");
  // The node needs a string object to pass the converter to. With the object gone, initialising
  // the asset throws, and the exception reaches the caller.
  broken->value.reset();
  EXPECT_THROW(asset->Initialise(manager), NullReferenceException);
}

TEST_F(UiDataTest, RectTransformChildLooksUpDepthFirstRootFirst) {
  engine();
  // Adds a named object with a rect transform, either at the top or below the given parent.
  // Children are searched in the order they are made here, so the order of the calls below is part
  // of the test.
  auto rect = [](const char* name, platform::Transform* parent) {
    platform::SceneObject* o = parent ? platform::SceneObject::Create(name, *parent) : platform::SceneObject::Create(name);
    return o->AddComponent<platform::RectTransform>();
  };
  platform::RectTransform* root = rect("Target", nullptr);
  platform::RectTransform* a = rect("A", root);
  platform::SceneObject* plain = platform::SceneObject::Create("Deep", *a);  // a plain transform is no match
  platform::RectTransform* deep = rect("Deep", &plain->transform());
  platform::RectTransform* b = rect("B", root);
  platform::RectTransform* hidden = rect("Hidden", a);
  hidden->sceneObject().SetActive(false);
  // A second "Deep" that lies nearer to the root than the first. It has two steps to go, by way of
  // B, while the first has three, through A and the plain object. A search level by level would
  // return this one, whereas depth first finishes A's branch and finds the other.
  platform::RectTransform* deep2 = rect("Deep", b);
  using Child = UiDataStorageNode::RectTransformChild;
  const platform::Ref<platform::RectTransform> rootRef(root);
  EXPECT_EQ(Child(rootRef, "").RectTransform(), root);
  EXPECT_EQ(Child(rootRef, "Target").RectTransform(), root);  // the root first
  EXPECT_EQ(Child(rootRef, "Deep").RectTransform(), deep);    // the first in depth-first order
  EXPECT_NE(deep, deep2);
  EXPECT_EQ(Child(rootRef, "B").RectTransform(), b);
  EXPECT_EQ(Child(rootRef, "Hidden").RectTransform(), hidden);  // inactive ones count
  EXPECT_EQ(Child(rootRef, "deep").RectTransform(), root);      // ordinal: no match gives the root
  EXPECT_EQ(Child(platform::Ref<platform::RectTransform>(), "").RectTransform(), nullptr);
  // Without a root, an empty name gives null because nothing has to be searched, but a real name
  // needs a root to start from and throws.
  EXPECT_THROW(Child(platform::Ref<platform::RectTransform>(), "Deep").RectTransform(), NullReferenceException);
}

TEST_F(UiDataTest, SetPropertyUtilityStoresOnlyRealChanges) {
  platform::Color colour(1, 0, 0, 1);
  EXPECT_FALSE(SetPropertyUtility::SetColor(colour, platform::Color(1, 0, 0, 1)));
  // Differs in alpha alone, which is enough. The result is true and the new colour is stored in
  // the variable passed in.
  EXPECT_TRUE(SetPropertyUtility::SetColor(colour, platform::Color(1, 0, 0, 0.5f)));
  EXPECT_EQ(colour.a, 0.5f);
  int number = 3;
  EXPECT_FALSE(SetPropertyUtility::SetStruct(number, 3));
  EXPECT_TRUE(SetPropertyUtility::SetStruct(number, 4));
  EXPECT_EQ(number, 4);
  std::shared_ptr<std::string> text;
  // Two null pointers are equal, so nothing is stored and the result is false.
  EXPECT_FALSE(SetPropertyUtility::SetClass(text, std::shared_ptr<std::string>()));
  auto hello = std::make_shared<std::string>("hello");
  EXPECT_TRUE(SetPropertyUtility::SetClass(text, hello));
  EXPECT_FALSE(SetPropertyUtility::SetClass(text, std::make_shared<std::string>("hello")));  // its own equality
  // The equal text came in another object. Because contents are compared, the variable keeps the
  // first object and the second is dropped.
  EXPECT_EQ(text.get(), hello.get());
  EXPECT_TRUE(SetPropertyUtility::SetClass(text, std::shared_ptr<std::string>()));
  EXPECT_EQ(text, nullptr);
}

// ---- the asset's hooks ----------------------------------------------------------------

TEST_F(UiDataTest, InitialiseAndShutdownFollowTheMapWithThreeKinds) {
  auto asset = UiDataStorageAsset::Create();
  // Kinds are filed in the order Three, plain, Two, which matches neither their declaration nor
  // their names. The two derived kinds get entries of their own and do not join TestRecorder's.
  Node<TestRecorderThree>(*asset, "c1");
  Node<TestRecorder>(*asset, "a1");
  Node<TestRecorderThree>(*asset, "c2");
  Node<TestRecorderTwo>(*asset, "b1");
  Node<TestRecorder>(*asset, "a2");
  asset->Initialise(nullptr);
  EXPECT_THAT(TestRecorder::Trace(), ElementsAre("init c1", "init c2", "init a1", "init a2", "init b1"));
  TestRecorder::Trace().clear();

  // A clone: filed after its kind's nodes, hooks in order; shut down with the asset.
  auto a1 = asset->GetSpecificDataStorage<TestRecorder>()[0];
  UiDataStorageNode::ReferenceMap map;
  // The clone is filed at the end of its template's kind, behind a2 and before the next kind. That
  // is its place in the shutdown below. The add hook runs before the initialise hook, so a node is
  // told of the map first.
  auto clone = asset->AddNode(map, a1->GetType(), *a1, "4");
  asset->Shutdown();
  EXPECT_THAT(TestRecorder::Trace(), ElementsAre("add a1[4]", "init a1[4] from a1", "shutdown c1", "shutdown c2",
                                                 "shutdown a1", "shutdown a2", "shutdown a1[4]", "shutdown b1"));
  TestRecorder::Trace().clear();
  // The clone was already shut down with the asset, and removing it runs the shutdown hook once
  // more after the remove hook. A node's OnShutdown must therefore stand being called twice.
  asset->RemoveNode(clone->GetType(), *clone);
  EXPECT_THAT(TestRecorder::Trace(), ElementsAre("remove a1[4]", "shutdown a1[4]"));
  EXPECT_FALSE(clone);  // destroyed

  // A hook that throws leaves the clone filed.
  a1->throwOnInitialise = true;
  EXPECT_THROW(asset->AddNode(map, a1->GetType(), *a1, "5"), InvalidOperationException);
  const auto filed = asset->GetSpecificDataStorage<TestRecorder>();
  // The clone was filed before its initialise hook ran, and the exception does not take it out
  // again. The kind now holds a1, a2 and a1[5]; a caller that catches the error has to remove the
  // clone itself.
  ASSERT_EQ(filed.size(), 3u);
  EXPECT_EQ(filed[2]->GetDisplayName(), "a1[5]");
}

TEST_F(UiDataTest, ATreeInitialisesInTheFilesEntryOrder) {
  // The entries, the ids and the objects are each in a different order, so the trace can tell
  // which of them counts. The last entry files a derived node under the base kind, which is
  // allowed.
  Files().Add("ui/data/order.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "TestRecorderTwo", "value": [{"ref": 4}, {"ref": 2}]},
                   {"key": "TestRecorder", "value": [{"ref": 3}]},
                   {"key": "UiDataStorageNode", "value": [{"ref": 5}]}]},
                 "objects": [
                   {"id": 2, "type": "TestRecorderTwo", "name": "b2", "fields": {"identifier": "b2"}},
                   {"id": 3, "type": "TestRecorder", "name": "a", "fields": {"identifier": "a"}},
                   {"id": 4, "type": "TestRecorderTwo", "name": "b1", "fields": {"identifier": "b1"}},
                   {"id": 5, "type": "TestRecorderThree", "name": "c", "fields": {"identifier": "c"}}]})");
  auto asset = Store().Load<UiDataStorageAsset>("ui/data/order");
  ASSERT_TRUE(asset);
  asset->Initialise(nullptr);
  // Entry order decides between kinds, and the order of references decides within one: 4 and 2 are
  // b1 and b2, then 3, then 5. The node filed under the base kind still runs its own hook.
  EXPECT_THAT(TestRecorder::Trace(), ElementsAre("init b1", "init b2", "init a", "init c"));
}

// ---- authored forms -------------------------------------------------------------------

TEST_F(UiDataTest, EveryValueNodeKindReadsItsAuthoredForm) {
  // The resources must exist as files before the tree loads, because the value nodes below refer
  // to them by path.
  Files().Add("fonts/body.asset.json", R"({"kind": "asset", "type": "Font"})");
  Files().Add("fonts/rich.asset.json", R"({"kind": "asset", "type": "RichTextFont"})");
  Files().Add("sprites/icon.asset.json", R"({"kind": "asset", "type": "Sprite"})");
  Files().Add("textures/grain.png", TinyPng());
  Files().Add("materials/glow.asset.json", R"({"kind": "asset", "type": "Material"})");
  Files().Add("video/intro.asset.json", R"({"kind": "asset", "type": "VideoClip"})");
  struct Kind {
    const char* type;
    const char* value;
  };
  // One row for each value kind, with its value as an author would write it. Enumerations appear
  // by name, as a number or as a comma separated list of flags; references to resources are an
  // object with a path, or null for none.
  const Kind kinds[] = {
      {"UiDataStorageNodeBooleanValue", "true"},
      {"UiDataStorageNodeIntegerValue", "42"},
      {"UiDataStorageNodeFloatValue", "0.25"},
      {"UiDataStorageNodeStringValue", R"("Ann")"},
      {"UiDataStorageNodeLocalisationValue", R"("loc_demo_title")"},
      {"UiDataStorageNodeConstantStringValue", R"("Version")"},
      {"UiDataStorageNodeColourValue", "[1, 0.5, 0, 1]"},
      {"UiDataStorageNodeRectangleValue", "[1, 2, 3, 4]"},
      {"UiDataStorageNodeVector2Value", "[1, 2]"},
      {"UiDataStorageNodeVector3Value", "[1, 2, 3]"},
      {"UiDataStorageNodeSpriteValue", R"({"asset": "sprites/icon"})"},
      {"UiDataStorageNodeSpriteArrayValue", R"([{"asset": "sprites/icon"}, null])"},
      {"UiDataStorageNodeTextureValue", R"({"asset": "textures/grain"})"},
      {"UiDataStorageNodeMaterialValue", R"({"asset": "materials/glow"})"},
      {"UiDataStorageNodePrefabValue", "null"},
      {"UiDataStorageNodeRectTransformValue", "null"},
      {"UiDataStorageNodeRectTransformChildValue", R"({"RootRectTransform": null, "Child": "Label"})"},
      {"UiDataStorageNodeFontValue", R"({"asset": "fonts/body"})"},
      {"UiDataStorageNodeRichTextFontValue", R"({"asset": "fonts/rich"})"},
      {"UiDataStorageNodeFontStyleValue", R"("BoldAndItalic")"},
      {"UiDataStorageNodeRichTextFontStyleValue", R"("Bold, Underline")"},
      {"UiDataStorageNodeTextAnchorValue", "4"},
      {"UiDataStorageNodeAspectModeValue", R"("FitInParent")"},
      {"UiDataStorageNodeButtonAnimationValue", R"("LightClick")"},
      {"UiDataStorageNodeInputContentTypeValue", R"("Pin")"},
      {"UiDataStorageNodeTransformInsetValue", "{}"},
      {"UiDataStorageNodeVideoClipValue", R"({"asset": "video/intro"})"},
      {"UiDataStorageNodeCacheUrlValue", R"("https://example.org/a.png")"},
      {"UiDataStorageNodeStringBoolPairValue", R"({"key": "on", "value": true})"},
      {"UiDataStorageNodeStringIntPairValue", R"({"key": "level", "value": 3})"},
      {"UiDataStorageNodeStringFloatPairValue", R"({"key": "speed", "value": 1.5})"},
  };
  std::string entries, objects;
  int id = 2;
  for (const Kind& k : kinds) {
    // Puts a comma before each item but the first, which has id 2. A comma at the front or the end
    // would make the file invalid.
    if (id > 2) {
      entries += ", ";
      objects += ", ";
    }
    // Each kind gets an entry of its own with a single node. For the first row this gives key
    // UiDataStorageNodeBooleanValue with ref 2, and the matching object has id 2 and the name
    // "n2".
    entries += R"({"key": ")" + std::string(k.type) + R"(", "value": [{"ref": )" + std::to_string(id) + "}]}";
    objects += R"({"id": )" + std::to_string(id) + R"(, "type": ")" + k.type + R"(", "name": "n)" +
               std::to_string(id) + R"(", "fields": {"identifier": "n)" + std::to_string(id) + R"(", "value": )" +
               k.value + "}}";
    ++id;
  }
  Files().Add("ui/data/kinds.asset.json", R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [)" +
                                              entries + R"(]}, "objects": [)" + objects + "]}");
  auto asset = Store().Load<UiDataStorageAsset>("ui/data/kinds");
  ASSERT_TRUE(asset);
  std::vector<std::string> names;
  for (UiDataStorageNode* n : asset->UiDataStorage()) names.push_back(n->GetType().name);
  // Checked with ASSERT, because the loop below indexes both lists with one counter and would run
  // past the end of the table if they differed in length.
  ASSERT_EQ(names.size(), std::size(kinds));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kinds[i].type);  // simple names

  // Fetches the one node of a kind. The empty tag argument carries the type, since a lambda with a
  // template parameter cannot be called with the type in angle brackets. at(0) throws if the kind
  // was not filed, instead of reading past the end.
  auto first = [&]<class T>(std::type_identity<T>) { return asset->GetSpecificDataStorage<T>().at(0); };
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeIntegerValue>())->value, 42);
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeColourValue>())->value.g, 0.5f);
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeTextAnchorValue>())->value, TextAnchor::MiddleCenter);
  // The flags in the list are combined with or: 1 | 4 is 5.
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeRichTextFontStyleValue>())->value,
            static_cast<RichTextFontStyles>(1 | 4));
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeButtonAnimationValue>())->value, ButtonAnimation::LightClick);
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeInputContentTypeValue>())->value, InputContentType::Pin);
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeLocalisationValue>())->value->Key(), "loc_demo_title");
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeStringFloatPairValue>())->value.Value, 1.5f);
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeRectTransformChildValue>())->value.Child, "Label");
  auto sprites = first(std::type_identity<UiDataStorageNodeSpriteArrayValue>())->value;
  ASSERT_TRUE(sprites);
  // The null in the list is kept as an empty element, so the array has 2 entries and the positions
  // match the file.
  ASSERT_EQ(sprites->size(), 2u);
  // Resources by path have identity: the same path is the same object.
  EXPECT_EQ((*sprites)[0].get(), first(std::type_identity<UiDataStorageNodeSpriteValue>())->value.get());
  EXPECT_EQ((*sprites)[0].get(), Store().Load<platform::Sprite>("sprites/icon").get());
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeFontValue>())->value.get(),
            Store().Load<platform::Font>("fonts/body").get());
  EXPECT_EQ(first(std::type_identity<UiDataStorageNodeVideoClipValue>())->value.get(),
            Store().Load<platform::VideoClip>("video/intro").get());
  EXPECT_TRUE(first(std::type_identity<UiDataStorageNodeTextureValue>())->value);
  EXPECT_TRUE(first(std::type_identity<UiDataStorageNodeMaterialValue>())->value);
  EXPECT_TRUE(first(std::type_identity<UiDataStorageNodeRichTextFontValue>())->value);
}

// A node holding one data value of each resource kind.
class TestResources : public UiDataStorageNode {
  // Holds data values and not value nodes, so each field can be given as a reference, a constant,
  // a current value or in the short form. The loading test uses one or more fields for each of
  // these.
  TV_REFLECTABLE(TestResources);

 public:
  SpriteValue sprite;
  TextureValue texture;
  MaterialValue material;
  FontValue font;
  RichTextFontValue richFont;
  VideoClipValue clip;
  ButtonAnimationEnumerationValue animation;
  InputContentTypeEnumerationValue contentType;
  AspectModeEnumerationValue aspect;
};
TV_TYPE(TestResources, UiDataStorageNode, "Tarvolin.UI.Tests")
  TV_FIELD(sprite)
  TV_FIELD(texture)
  TV_FIELD(material)
  TV_FIELD(font)
  TV_FIELD(richFont)
  TV_FIELD(clip)
  TV_FIELD(animation)
  TV_FIELD(contentType)
  TV_FIELD(aspect)
TV_TYPE_END

TEST_F(UiDataTest, DataValuesReferToResourcesByPath) {
  // Registered here because this type is declared after the fixture, whose constructor adds the
  // others. It has to happen before the tree that names it is loaded.
  platform::TypeRegistry::Instance().Add<TestResources>();
  Files().Add("sprites/icon.asset.json", R"({"kind": "asset", "type": "Sprite"})");
  Files().Add("textures/grain.png", TinyPng());
  Files().Add("materials/glow.asset.json", R"({"kind": "asset", "type": "Material"})");
  Files().Add("fonts/body.asset.json", R"({"kind": "asset", "type": "Font"})");
  Files().Add("fonts/rich.asset.json", R"({"kind": "asset", "type": "RichTextFont"})");
  Files().Add("video/intro.asset.json", R"({"kind": "asset", "type": "VideoClip"})");
  // The three entries file the referenced nodes before the node that uses them. The fields cover
  // the written forms: a reference to a node, a plain value without a wrapper, and wrappers that
  // choose the constant or the current value.
  Files().Add("ui/data/resources.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeButtonAnimationValue", "value": [{"ref": 2}]},
                   {"key": "UiDataStorageNodeSpriteValue", "value": [{"ref": 4}]},
                   {"key": "TestResources", "value": [{"ref": 3}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeButtonAnimationValue", "name": "click", "fields": {"identifier": "click", "value": 1}},
                   {"id": 4, "type": "UiDataStorageNodeSpriteValue", "name": "menuSprite", "fields": {"identifier": "menuSprite", "value": {"asset": "sprites/icon"}}},
                   {"id": 3, "type": "TestResources", "name": "r", "fields": {"identifier": "r",
                     "sprite": {"reference": {"ref": 4}},
                     "texture": {"asset": "textures/grain"},
                     "material": {"constant": {"asset": "materials/glow"}},
                     "font": {"current": {"asset": "fonts/body"}},
                     "richFont": {"asset": "fonts/rich"},
                     "clip": {"asset": "video/intro"},
                     "animation": {"reference": {"ref": 2}},
                     "contentType": "EmailAddress",
                     "aspect": {"constant": 3}}}]})");
  auto asset = Store().Load<UiDataStorageAsset>("ui/data/resources");
  ASSERT_TRUE(asset);
  auto r = asset->GetSpecificDataStorage<TestResources>()[0];
  // Comes through the menuSprite node. Comparing pointers shows that a path read inside the tree
  // and the same path loaded directly lead to one shared object.
  EXPECT_EQ(r->sprite.Value().get(), Store().Load<platform::Sprite>("sprites/icon").get());
  EXPECT_EQ(r->texture.Value().get(), Store().Load<platform::Texture>("textures/grain").get());
  EXPECT_EQ(r->material.Value().get(), Store().Load<platform::Material>("materials/glow").get());
  // Written under "current" in the file, so the value counts as set from the start and would win
  // over a reference or a constant.
  EXPECT_TRUE(r->font.currentValueSet);
  EXPECT_EQ(r->font.Value().get(), Store().Load<platform::Font>("fonts/body").get());
  EXPECT_EQ(r->richFont.Value().get(), Store().Load<platform::RichTextFont>("fonts/rich").get());
  EXPECT_EQ(r->clip.Value().get(), Store().Load<platform::VideoClip>("video/intro").get());
  // The value is the 1 stored in the referenced click node, read as an enumeration. The two checks
  // below read a name and a number, where 3 stands for FitInParent.
  EXPECT_EQ(r->animation.Value(), ButtonAnimation::LightClick);
  EXPECT_EQ(r->contentType.Value(), InputContentType::EmailAddress);
  EXPECT_EQ(r->aspect.Value(), AspectMode::FitInParent);
  // A reference to a value node of another kind does not load.
  const std::string message = LoadError("wrong_reference", R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeAspectModeValue", "value": [{"ref": 2}]},
                   {"key": "TestResources", "value": [{"ref": 3}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeAspectModeValue", "name": "mode", "fields": {"identifier": "mode"}},
                   {"id": 3, "type": "TestResources", "name": "r", "fields": {"animation": {"reference": {"ref": 2}}}}]})");
  // The reference leads to an aspect mode node while the field wants a button animation node. Both
  // hold enumerations, but the node's kind is what is compared, and the message names the type and
  // field at fault.
  EXPECT_THAT(message, HasSubstr("TestResources.animation"));
  ExpectException("ui/data/");
}

}  // namespace
}  // namespace tv::ui::testing
