// The UI data tree: value resolution and events, equality, filing and cloning
// list elements, and tree files that do not fit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::testing {

// A cell of a list element: its components are cloned with it.
class TestCell : public UiDataStorageNode {
  TV_REFLECTABLE(TestCell);

 public:
  std::vector<platform::Ref<UiDataStorageNode>> components;
  platform::Ref<UiDataStorageNode> other;  // any node it points at

  void OnAddNode(ReferenceMap& map) override {
    UiDataStorageNode::OnAddNode(map);
    for (auto& component : components) {
      UiDataStorageNode* original = component.get();
      if (!original) continue;
      auto clone = DataStorageAsset()->AddNode(map, original->GetType(), *original, customIdentifier);
      map.AddMapping(*original, *clone);
      component = platform::Ref<UiDataStorageNode>(clone.get());
    }
    auto view = map.RemappedNodes();
    for (std::size_t i = 0; i < view.size(); ++i) view[i]->RemapReferences(map);
  }
  void RemapReferences(ReferenceMap& map) override {
    UiDataStorageNode::RemapReferences(map);
    for (auto& component : components) component = map.Remap(component);
    other = map.Remap(other);
  }
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view)>& visit) const override {
    UiDataStorageNode::ForEachNodeReference(visit);
    for (const auto& c : components) visit(c.get(), "components");
    visit(other.get(), "other");
  }
};
TV_TYPE(TestCell, UiDataStorageNode, "Tarvolin.UI.Tests")
  TV_FIELD(components)
  TV_FIELD(other)
TV_TYPE_END

// A node with a text value and a substitution list of sources only.
class TestText : public UiDataStorageNode {
  TV_REFLECTABLE(TestText);

 public:
  StringValue text;
  ColourValue colour;
  std::vector<platform::Ref<UiDataStorageNode>> substitutionList;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view)>& visit) const override {
    UiDataStorageNode::ForEachNodeReference(visit);
    visit(text.ReferenceNode(), "text");
    visit(colour.ReferenceNode(), "colour");
    for (const auto& s : substitutionList) visit(s.get(), "substitutionList");
  }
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

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class UiDataTest : public platform::testing::EngineFixture {
 protected:
  UiDataTest() {
    platform::TypeRegistry::Instance().Add<TestCell>();
    platform::TypeRegistry::Instance().Add<TestText>();
  }
  platform::Resources& Store() { return engine().GetResources(); }

  template <class T>
  platform::AssetRef<T> Node(UiDataStorageAsset& asset, std::string id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset.FileNode(node);
    return node;
  }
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
  v.Unset();
  v.SetValue(4);
  v.SetValue(4);
  v.Unset();
  EXPECT_THAT(trace, ElementsAre("assigned 0>4", "changed 0>4", "set 4", "assigned 4>4", "assigned 4>0",
                                 "changed 4>0", "unset"));
  EXPECT_TRUE(v.AcquireChanged());
  EXPECT_FALSE(v.AcquireChanged());

  UiDataStorageNode::BooleanValue b;
  EXPECT_TRUE(b.AcquireChanged());  // fresh: once
  EXPECT_FALSE(b.AcquireChanged());
  trace.clear();
  b.onChanged += [&](bool, bool) { trace.push_back("changed"); };
  b.onSet += [&](bool) { trace.push_back("set"); };
  b.SetValue(false);
  EXPECT_THAT(trace, ElementsAre("set"));
  EXPECT_FALSE(b.AcquireChanged());
}

TEST_F(UiDataTest, AThrowingHandlerLeavesTheValueStoredAndTheRestUndone) {
  UiDataStorageNode::IntegerValue v;
  v.AcquireChanged();
  bool setRaised = false;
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
  f.SetValue(nan);
  f.AcquireChanged();
  f.SetValue(nan);
  EXPECT_FALSE(f.AcquireChanged());  // NaN equals NaN

  UiDataStorageNode::ColourValue c;
  c.SetValue(platform::Color(1, 0.5f, 0, 1));
  c.AcquireChanged();
  c.SetValue(platform::Color(1, 0.5f, 0, 1));
  EXPECT_FALSE(c.AcquireChanged());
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
  a->customIdentifier = "";
  EXPECT_EQ(a->GetDisplayName(), "Reward");
  a->customIdentifier = "7";
  EXPECT_EQ(a->GetDisplayName(), "Reward[7]");
  auto b = Node<UiDataStorageNodeIntegerValue>(*asset, "Reward");
  EXPECT_TRUE(a->Matches(b.get()));
  EXPECT_THROW(a->Matches(nullptr), NullReferenceException);
  a->StopAnimator();
  EXPECT_EQ(a->AnimatorReferenceCount, -1);
}

TEST_F(UiDataTest, ShutdownEventIsOneShot) {
  auto asset = UiDataStorageAsset::Create();
  auto a = Node<UiDataStorageNodeIntegerValue>(*asset, "a");
  int calls = 0;
  auto listener = [&] { ++calls; };
  a->shutdownEvent += platform::Delegate<void()>(listener);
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
  version->value = static_cast<UiDataStorageNodeConstantStringValue::ConstantValue>(5);
  try {
    version->AssignedText();
    FAIL();
  } catch (const NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "5 is not yet supported");
  }
  auto player = Node<UiDataStorageNodeStringValue>(*asset, "player");
  player->value = std::string("Ann");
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
  f1->animatorList.emplace_back(animate.get());
  asset->Initialise(nullptr);
  std::vector<std::string> order;
  for (UiDataStorageNode* n : asset->UiDataStorage()) order.push_back(n->identifier);
  EXPECT_THAT(order, ElementsAre("anim", "i1", "i2", "f1"));
  EXPECT_EQ(animate->AffectedCount(), 1u);

  UiDataStorageNode::ReferenceMap map;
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
  other->RemoveNode(platform::TypeOf<UiDataStorageNode>(), *base);
  EXPECT_EQ(other->GroupCount(), 0u);
  EXPECT_THROW(other->RemoveNode(f1->GetType(), *f1), KeyNotFoundException);
  EXPECT_NE(asset->NamePrefixList().data(), asset->NamePrefixList().data());
  EXPECT_EQ(asset->NamePrefixList().size(), 3u);
}

TEST_F(UiDataTest, NestedCellCloneRepointsInsideTheElementOnly) {
  auto asset = UiDataStorageAsset::Create();
  auto anim = Node<UiDataStorageNodeAnimate>(*asset, "anim");
  auto outside = Node<UiDataStorageNodeIntegerValue>(*asset, "O");
  auto c = Node<UiDataStorageNodeIntegerValue>(*asset, "C");
  auto b = Node<TestCell>(*asset, "B");
  auto a = Node<TestCell>(*asset, "A");
  b->components.emplace_back(c.get());
  b->other = platform::Ref<UiDataStorageNode>(a.get());  // the element's top node
  a->components.emplace_back(b.get());
  a->other = platform::Ref<UiDataStorageNode>(outside.get());
  c->animatorList.emplace_back(anim.get());
  asset->Initialise(nullptr);
  EXPECT_EQ(anim->AffectedCount(), 1u);

  UiDataStorageNode::ReferenceMap map;
  auto a2 = asset->AddNode<TestCell>(map, *a, "1");
  map.AddMapping(*a, *a2);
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
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[0], c2);
  EXPECT_EQ(view[1], b2);
  EXPECT_EQ(view[2], a2.get());
  EXPECT_THROW(map.AddMapping(*outside, *outside), InvalidOperationException);
  // The clone registered with the template's animate node.
  EXPECT_EQ(anim->AffectedCount(), 2u);

  // A second pass changes nothing.
  a2->RemapReferences(map);
  EXPECT_EQ(a2->components[0].get(), b2);
  EXPECT_EQ(b2->components[0].get(), c2);
}

TEST_F(UiDataTest, ACloneUnregistersFromTheAnimateNodesItRegisteredWith) {
  auto asset = UiDataStorageAsset::Create();
  auto anim = Node<UiDataStorageNodeAnimate>(*asset, "anim");
  auto v = Node<UiDataStorageNodeIntegerValue>(*asset, "v");
  auto cell = Node<TestCell>(*asset, "cell");
  v->animatorList.emplace_back(anim.get());
  cell->components.emplace_back(anim.get());
  cell->components.emplace_back(v.get());
  asset->Initialise(nullptr);
  UiDataStorageNode::ReferenceMap map;
  auto cell2 = asset->AddNode<TestCell>(map, *cell, "1");
  auto* anim2 = dynamic_cast<UiDataStorageNodeAnimate*>(cell2->components[0].get());
  auto* v2 = cell2->components[1].get();
  ASSERT_NE(anim2, nullptr);
  EXPECT_EQ(v2->animatorList[0].get(), anim2);  // re-pointed
  EXPECT_EQ(anim->AffectedCount(), 2u);          // but registered with the template's
  EXPECT_EQ(anim2->AffectedCount(), 0u);
  asset->RemoveNode(v2->GetType(), *v2);
  EXPECT_EQ(anim->AffectedCount(), 1u);  // no dangling entry left behind
  EXPECT_EQ(anim->AffectedNodes()[0], v.get());
}

TEST_F(UiDataTest, TreeFilesAuthoredValuesAndReferences) {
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
  auto text = panel->GetSpecificDataStorage<TestText>()[0];
  EXPECT_EQ(text->text.Value(), std::optional<std::string>(">"));
  EXPECT_TRUE(text->colour.currentValueSet);
  EXPECT_EQ(text->colour.constantValue.r, 1.0f);
  EXPECT_EQ(panel->LinkedAssetCount(), 1u);
  auto player = panel->GetSpecificDataStorage<UiDataStorageNodeStringValue>()[0];
  EXPECT_FALSE(player->value.has_value());  // null text is absent
}

TEST_F(UiDataTest, BrokenTreeFilesFailWithTheirPlace) {
  auto file = [](const std::string& entries, const std::string& objects) {
    return R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [)" + entries +
           R"(]}, "objects": [)" + objects + "]}";
  };
  const std::string value2 = R"({"id": 2, "type": "UiDataStorageNodeIntegerValue", "name": "two", "fields": {"identifier": "two"}})";
  const std::string anim3 = R"({"id": 3, "type": "UiDataStorageNodeAnimate", "name": "anim", "fields": {}})";
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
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
    EXPECT_THAT(message, HasSubstr(std::string("ui/data/") + c.name + ".asset.json"));
    EXPECT_THAT(message, HasSubstr(c.expected));
  }
  ExpectException("ui/data/");
}

}  // namespace
}  // namespace tv::ui::testing
