// The populator life cycle (setup, polling, observing, enable, disable,
// destroy) and the element value rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shows a text node's font size; traces every hook it runs.
class SizePopulator : public UiPopulator {
 public:
  platform::AssetRef<UiDataStorageNodeRawText> node;
  bool observe = false;
  std::vector<std::string> trace;
  std::unique_ptr<FloatValue> size;
  // A value that no test expects, so a refresh that never ran cannot pass for a shown 0 or 12.
  float shown = -1;
  // Outlives the component: what ran from its destruction on.
  std::vector<std::string>* afterLog = nullptr;

  UiDataStorageNode* Node() const override { return node.get(); }
  // Takes a shared hold on the node, not just a pointer. The argument must not be null, and a node
  // of another type leaves the reference empty, which makes Setup fail.
  void Register(UiDataStorageNode* other) override {
    node = platform::AssetRef<UiDataStorageNodeRawText>(
        std::dynamic_pointer_cast<UiDataStorageNodeRawText>(other->shared_from_this()));
  }
  framework::UpdateState OnUpdate() override {
    if (afterLog && IsDestroyed()) afterLog->push_back("frame after destruction");
    // Recorded before the base class does its work, so "frame" stands ahead of the "animate" and
    // "refresh" that the same update causes.
    trace.push_back("frame");
    return UiPopulator::OnUpdate();
  }

 protected:
  bool useObservers() const override { return observe; }
  // Refresh and both observer hooks dereference size without a check, so they rely on Setup having
  // returned true. Without a node it returns false and size stays null.
  bool Setup() override {
    trace.push_back("setup");
    if (!node) return false;
    size = std::make_unique<FloatValue>(node->fontSize, 12.0f);
    return true;
  }
  void Refresh() override {
    trace.push_back("refresh");
    shown = size->Value();
  }
  void OnAnimate() override { trace.push_back("animate"); }
  void Shutdown() override {
    trace.push_back("shutdown");
    // The trace is a member and dies with the component, so what happens during destruction is
    // also written to a log that the test owns.
    if (afterLog) afterLog->push_back("shutdown");
  }
  void RegisterObservers() override {
    trace.push_back("observe");
    RegisterForObservation(*size);
  }
  // Has to let go of the same value that RegisterObservers took; otherwise the node would keep a
  // subscriber whose component is gone.
  void UnregisterObservers() override {
    trace.push_back("stop observing");
    UnregisterForObservation(*size);
  }
};

class UiPopulatorTest : public platform::testing::EngineFixture {
 protected:
  // The font size is left unset on purpose: a populator on this node shows its widget default of
  // 12 until a test assigns a value.
  platform::AssetRef<UiDataStorageNodeRawText> MakeNode() {
    auto node = platform::DataObject::CreateInstance<UiDataStorageNodeRawText>();
    node->identifier = "label";
    return node;
  }
  // Fills in the node and the mode after the component exists, which is early enough because Setup
  // waits for the first step. The scene object owns the component, so the returned reference is
  // good only until that object is destroyed.
  SizePopulator& Add(platform::AssetRef<UiDataStorageNodeRawText> node, bool observe = false) {
    auto* populator = platform::SceneObject::Create("Label")->AddComponent<SizePopulator>();
    populator->node = std::move(node);
    populator->observe = observe;
    return *populator;
  }
  static long Count(const std::vector<std::string>& trace, const std::string& entry) {
    return std::count(trace.begin(), trace.end(), entry);
  }
};

// The reference is empty, so Setup fails in the first of three frames. The trace keeps that single
// entry: no second try, no frame and no refresh.
TEST_F(UiPopulatorTest, FailedSetupDisablesForGood) {
  SizePopulator& p = Add(platform::AssetRef<UiDataStorageNodeRawText>());
  Step(3);
  EXPECT_THAT(p.trace, ElementsAre("setup"));
  EXPECT_FALSE(p.enabled());
  EXPECT_FALSE(p.WasSetup());
  p.set_enabled(true);
  Step(2);
  EXPECT_THAT(p.trace, ElementsAre("setup"));  // enabling again does nothing
  platform::DestroyNow(&p.sceneObject());      // and destruction skips Shutdown
}

TEST_F(UiPopulatorTest, PollingRefreshesOnceAtStartThenEveryEnabledFrame) {
  auto node = MakeNode();
  SizePopulator& p = Add(node);
  EXPECT_THAT(p.trace, IsEmpty());  // the enable before the start adds nothing
  Step(1);
  // Only the first two entries are pinned down. Whether the starting step also runs a frame hook
  // is left open, hence the lower bound instead of an exact list.
  ASSERT_GE(p.trace.size(), 2u);
  EXPECT_EQ(p.trace[0], "setup");
  EXPECT_EQ(p.trace[1], "refresh");
  EXPECT_TRUE(p.WasSetup());
  EXPECT_EQ(p.shown, 12.0f);  // the widget default
  p.trace.clear();
  Step(3);
  EXPECT_THAT(p.trace, ElementsAre("frame", "refresh", "frame", "refresh", "frame", "refresh"));

  node->fontSize.SetValue(20);
  p.trace.clear();
  p.set_enabled(false);
  Step(2);
  EXPECT_THAT(p.trace, IsEmpty());
  // No hook runs while it is disabled, so the change to 20 is first read by the refresh that the
  // enable itself makes, before any further step.
  p.set_enabled(true);
  EXPECT_THAT(p.trace, ElementsAre("refresh"));  // at once
  EXPECT_EQ(p.shown, 20.0f);
  Step(1);
  // Disabling and enabling must leave one registration for frames; a doubled one would count 2
  // here.
  EXPECT_EQ(Count(p.trace, "frame"), 1);
}

TEST_F(UiPopulatorTest, AnimatedNodeAnimatesBeforeEachRefresh) {
  auto node = MakeNode();
  SizePopulator& p = Add(node);
  Step(1);
  p.trace.clear();
  // From here each frame calls OnAnimate ahead of Refresh, so what is shown comes from a value
  // that has already been animated in that frame.
  node->StartAnimator();
  Step(2);
  EXPECT_THAT(p.trace, ElementsAre("frame", "animate", "refresh", "frame", "animate", "refresh"));
  node->StopAnimator();
  p.trace.clear();
  Step(1);
  EXPECT_THAT(p.trace, ElementsAre("frame", "refresh"));

  // With its node gone it still refreshes, without animating.
  node->StartAnimator();
  // Only the populator's reference is emptied. The local variable still holds the node whose font
  // size the element value reads, so Refresh has live data even though Node() gives null.
  p.node = platform::AssetRef<UiDataStorageNodeRawText>();
  p.trace.clear();
  Step(1);
  EXPECT_THAT(p.trace, ElementsAre("frame", "refresh"));
}

TEST_F(UiPopulatorTest, ObservingRefreshesPerChangeAlsoWhileDisabled) {
  auto node = MakeNode();
  SizePopulator& p = Add(node, /*observe=*/true);
  Step(1);
  EXPECT_THAT(p.trace, ElementsAre("setup", "observe", "refresh"));
  p.trace.clear();
  Step(3);
  EXPECT_THAT(p.trace, IsEmpty());  // no per-frame work

  // No step follows, so the refresh must have run inside SetValue itself.
  node->fontSize.SetValue(14);
  EXPECT_THAT(p.trace, ElementsAre("refresh"));
  EXPECT_EQ(p.shown, 14.0f);
  node->fontSize.SetValue(14);  // equal: no refresh
  EXPECT_EQ(Count(p.trace, "refresh"), 1);

  // Disabling does not end the observation: the change to 16 raises the count from 1 to 2 with the
  // component off. Only destruction unsubscribes.
  p.set_enabled(false);
  node->fontSize.SetValue(16);
  EXPECT_EQ(Count(p.trace, "refresh"), 2);
  EXPECT_EQ(p.shown, 16.0f);
  p.set_enabled(true);  // an enable refreshes, and registers no frame
  EXPECT_EQ(Count(p.trace, "refresh"), 3);
  Step(2);
  EXPECT_EQ(Count(p.trace, "frame"), 0);

  // An unset of a value that differs from 0 refreshes once, through onChanged,
  // while the value still counts as set: the widget gets 0, not its default.
  p.trace.clear();
  node->fontSize.Unset();
  EXPECT_THAT(p.trace, ElementsAre("refresh"));
  EXPECT_EQ(p.shown, 0.0f);
  // Unsetting a value equal to the type's default raises no change.
  node->fontSize.SetValue(0);
  p.trace.clear();
  node->fontSize.Unset();
  EXPECT_THAT(p.trace, IsEmpty());

  p.trace.clear();
  // Observation ends before the shutdown, so a change of the node cannot reach a populator that
  // has already shut down. From here on p is gone and only the node may be looked at.
  platform::DestroyNow(&p.sceneObject());
  EXPECT_THAT(p.trace, ElementsAre("stop observing", "shutdown"));
  node->fontSize.SetValue(30);  // nobody listens any more
  EXPECT_TRUE(node->fontSize.onChanged.IsEmpty());
}

TEST_F(UiPopulatorTest, DestroyingAnEnabledPollerShutsItDownAndEndsItsFrames) {
  auto node = MakeNode();
  SizePopulator& p = Add(node);
  std::vector<std::string> after;
  // The log must outlive the component, as its own trace cannot be read after DestroyNow. The step
  // that follows gets it set up and polling first, since without a setup there would be no
  // shutdown to see.
  p.afterLog = &after;
  Step(1);
  platform::DestroyNow(&p.sceneObject());
  EXPECT_THAT(after, ElementsAre("shutdown"));
  Step(2);  // no stale per-frame registration runs
  EXPECT_THAT(after, ElementsAre("shutdown"));
}

TEST_F(UiPopulatorTest, AClosedPanelsNodeStaysSafeForItsPopulator) {
  auto asset = UiDataStorageAsset::Create();
  auto node = MakeNode();
  asset->FileNode(node);
  asset->Initialise(nullptr);
  SizePopulator& p = Add(node);
  // Drops the test's own hold, so that after the asset is gone the populator's reference is what
  // keeps the node's memory.
  node.reset();
  Step(1);
  asset->Shutdown();
  platform::DestroyNow(p.node.get());  // the tree is unloaded before the panel's objects
  asset.reset();
  Step(2);  // still refreshing from memory it holds
  EXPECT_EQ(p.shown, 12.0f);
  // The reference reads as null once the node is destroyed, although the populator still holds its
  // memory and has just refreshed from it.
  EXPECT_EQ(p.Node(), nullptr);
}

TEST_F(UiPopulatorTest, WarmPollingFramesAllocateNothing) {
  std::vector<platform::AssetRef<UiDataStorageNodeRawText>> nodes;
  std::vector<SizePopulator*> populators;
  for (int i = 0; i < 50; ++i) {
    nodes.push_back(MakeNode());
    nodes.back()->fontSize.SetValue(float(i));
    // Every second node is animated, so the measured frames cover both ways through the update.
    if (i % 2 == 0) nodes.back()->StartAnimator();
    populators.push_back(&Add(nodes.back()));
  }
  // Lets setup, the first refreshes and any first-time allocation happen before counting starts.
  Step(3);
  // The trace itself must not allocate while counting. A frame adds at most three entries, so
  // three frames need 9 of the 64 places, and the words are short enough for the internal buffer
  // of common string implementations.
  for (SizePopulator* p : populators) p->trace.reserve(p->trace.size() + 64);
  const platform::testing::AllocationScope allocations;
  Step(3);
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_EQ(populators[7]->shown, 7.0f);
}

// ---- element values -------------------------------------------------------------------

TEST_F(UiPopulatorTest, ElementValueDefaultRules) {
  auto node = MakeNode();
  UiPopulator::FloatValue size(node->fontSize, 10.0f);
  std::vector<std::string> trace;
  size.onDefaultChanged += [&](float was, float now) {
    trace.push_back(std::to_string(int(was)) + ">" + std::to_string(int(now)));
  };
  EXPECT_EQ(size.Value(), 10.0f);
  // A new element value counts as changed, and asking clears the flag, so the second call gives
  // false. A caller that needs the answer twice has to keep it.
  EXPECT_TRUE(size.AcquireDataChanged());
  EXPECT_FALSE(size.AcquireDataChanged());

  size.UpdateDefault(10.0f);  // equal: nothing
  EXPECT_THAT(trace, IsEmpty());
  EXPECT_FALSE(size.AcquireDataChanged());
  size.UpdateDefault(11.0f);
  EXPECT_THAT(trace, ElementsAre("10>11"));
  EXPECT_EQ(size.Default(), 11.0f);
  EXPECT_TRUE(size.AcquireDataChanged());

  node->fontSize.SetValue(30);
  EXPECT_EQ(size.Value(), 30.0f);
  EXPECT_TRUE(size.AcquireDataChanged());  // now the data value's flag
  EXPECT_FALSE(size.AcquireDataChanged());
  // The data value 30 is assigned, so neither the default nor its flag moves and the callback
  // stays silent. The 50 is dropped, not kept for later: after the unset the value is 11.
  size.UpdateDefault(50.0f);  // ignored while the data value is assigned
  EXPECT_EQ(size.Default(), 11.0f);
  EXPECT_THAT(trace, ElementsAre("10>11"));
  node->fontSize.Unset();
  EXPECT_EQ(size.Value(), 11.0f);  // the old default shows

  // An authored constant always wins over the widget default.
  node->fontSize.constantValue = 7;
  node->fontSize.constantValueSet = true;
  EXPECT_EQ(size.Value(), 7.0f);

  // No data value: the default and its flag.
  UiPopulator::FloatValue loose(static_cast<UiDataStorageNode::FloatValue*>(nullptr), 3.0f);
  EXPECT_EQ(loose.Value(), 3.0f);
  EXPECT_TRUE(loose.AcquireDataChanged());
  EXPECT_THROW(loose.onDataValueChanged(), NullReferenceException);
}

TEST_F(UiPopulatorTest, ElementValuesShareTheDataValuesSubscribers) {
  auto node = MakeNode();
  // Both wrap the same data value with defaults of their own. They keep no subscriber lists, which
  // is why a handler added through one can be removed through the other.
  UiPopulator::StringValue a(node->text, std::string("a"));
  UiPopulator::StringValue b(node->text, std::string("b"));
  int calls = 0;
  auto handler = platform::Delegate<void(std::optional<std::string>, std::optional<std::string>)>(
      &calls, [&calls](std::optional<std::string>, std::optional<std::string>) { ++calls; });
  a.onDataValueChanged() += handler;
  EXPECT_EQ(node->text.onChanged.Count(), 1u);
  b.onDataValueChanged() -= handler;  // the same list
  EXPECT_TRUE(node->text.onChanged.IsEmpty());
  int sets = 0, unsets = 0, assigned = 0;
  a.onDataValueSet() += [&](std::optional<std::string>) { ++sets; };
  a.onDataValueUnset() += [&] { ++unsets; };
  b.onDataValueAssigned() += [&](std::optional<std::string>, std::optional<std::string>) { ++assigned; };
  // Setting raises set and assigned, and unsetting raises unset and assigned, which makes 1, 1 and
  // 2. The removed handler stays at 0.
  node->text.SetValue(std::string("x"));
  node->text.Unset();
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(unsets, 1);
  EXPECT_EQ(assigned, 2);
  EXPECT_EQ(calls, 0);
}

// Translates by prefixing the key.
class Upper : public framework::ILocalisationConverter {
 public:
  std::string Language() override { return "en"; }
  std::string LanguageCode() override { return "en-US"; }
  std::string ConvertLocalisationText(const std::string& key) override { return "T(" + key + ")"; }
};

TEST_F(UiPopulatorTest, SpecialDefaultsOfLocalisationAndRectTransformChildValues) {
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeText>();
  Upper converter;
  node->text.Initialise(&converter);
  // A plain string default is taken as a key and paired with the converter of the data value, so
  // it is translated like authored text: loc_title reads as T(loc_title).
  UiPopulator::LocalisationValue label(node->text, "loc_title");
  ASSERT_TRUE(label.Default());
  EXPECT_EQ(label.Default()->Key(), "loc_title");
  EXPECT_EQ(label.Default()->Converter(), &converter);
  EXPECT_EQ(label.Value()->Value(), "T(loc_title)");

  UiDataStorageNode::RectTransformChildValue child;
  // Even with no child assigned and an empty root there is a default to read: an empty child name
  // and a null root.
  UiPopulator::RectTransformChildValue value(child, platform::Ref<platform::RectTransform>());
  EXPECT_EQ(value.Default().Child, "");
  EXPECT_EQ(value.Default().RootRectTransform.get(), nullptr);
}

}  // namespace
}  // namespace tv::ui::testing
