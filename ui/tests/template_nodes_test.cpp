// Template spawning nodes: placeholder substitution and its memo, the
// instance's callbacks, cloning inside a cell, loading templates by name and
// the particle trigger's frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"

namespace tv::ui::testing {

// Triggers the particle node in the frames listed, and records in each late
// pass whether the node is active.
class ParticleTriggerProbe : public platform::Behaviour {
  TV_REFLECTABLE(ParticleTriggerProbe);

 public:
  UiDataStorageNodeParticlePrefab* node = nullptr;
  std::vector<int> triggerFrames;
  std::vector<bool> seen;
  int frame = 0;

 protected:
  void Tick() override {
    for (int f : triggerFrames) {
      if (f == frame) node->Trigger();
    }
  }
  void LateTick() override {
    seen.push_back(node->active.Assigned() && node->active.Value());
    ++frame;
  }
};
TV_TYPE(ParticleTriggerProbe, platform::Behaviour, "Tarvolin.Tests")
TV_TYPE_END

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class TemplateNodesTest : public UiNodesFixture {
 protected:
  TemplateNodesTest() : asset(UiDataStorageAsset::Create()) {
    platform::TypeRegistry::Instance().Add<ParticleTriggerProbe>();
  }
  ~TemplateNodesTest() override {
    if (asset && asset->Manager()) asset->Shutdown();
  }

  template <class T>
  platform::AssetRef<T> Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  platform::AssetRef<UiDataStorageNodeStringValue> Source(UiDataStorageNodePrefab& prefab, const std::string& id) {
    auto source = Node<UiDataStorageNodeStringValue>(id);
    prefab.substitutionList.emplace_back(source.get());
    return source;
  }

  platform::AssetRef<UiDataStorageAsset> asset;
};

TEST_F(TemplateNodesTest, PlaceholdersAreFilledFromAssignedSources) {
  auto prefab = Node<UiDataStorageNodePrefab>("badge");
  auto name = Source(*prefab, "name");
  auto a = Source(*prefab, "a");
  auto unset = Source(*prefab, "c");
  unset->used = false;
  prefab->substitutionList.emplace_back(Node<UiDataStorageNodeCount>("d").get());  // no source: passed over
  name->Override(std::string("Ann"));
  a->Override(std::string("x"));

  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Hello {name}", "Hello Ann"},
      {"{a} and {a}", "x and x"},              // one replacement covers both
      {"{b}", "{b}"},                          // no source
      {"{c}", "{c}"},                          // source unassigned
      {"{d}", "{d}"},                          // not a source
      {"{na\nme}", "{na\nme}"},                // never across a line break
      {"{a\n}{a}", "{a\n}x"},                  // the scan goes on after the break
      {"{{a}", "{{a}"},                        // shortest run from the first brace: "{a"
      {"{a}{", "x{"},
      {"", ""},
      {"plain", "plain"},
      {"{name}, {b}, {c}", "Ann, {b}, {c}"},
  };
  for (const Case& c : cases) EXPECT_EQ(prefab->ProcessSubstitutions(c.text), c.expected) << c.text;
}

TEST_F(TemplateNodesTest, ALaterPlaceholderRewritesTextAnEarlierOneInserted) {
  auto prefab = Node<UiDataStorageNodePrefab>("badge");
  Source(*prefab, "first")->Override(std::string("{second}"));
  Source(*prefab, "second")->Override(std::string("2"));
  EXPECT_EQ(prefab->ProcessSubstitutions("{first} {second}"), "2 2");
  // Only placeholders of the input are looked up.
  EXPECT_EQ(prefab->ProcessSubstitutions("{first}"), "{second}");
}

TEST_F(TemplateNodesTest, TheMemoHoldsWhileEverySourceShowsTheSameText) {
  auto prefab = Node<UiDataStorageNodePrefab>("badge");
  auto name = Source(*prefab, "name");
  name->Override(std::string("Ann"));
  EXPECT_EQ(prefab->ProcessSubstitutions("Hello {name}"), "Hello Ann");
  EXPECT_EQ(prefab->ProcessSubstitutions("Hello {name}"), "Hello Ann");
  name->Override(std::string("Bob"));
  EXPECT_EQ(prefab->ProcessSubstitutions("Hello {name}"), "Hello Bob");

  // Swapped texts give the same combined hash; the memo still sees the change.
  auto a = Source(*prefab, "a");
  auto b = Source(*prefab, "b");
  a->Override(std::string("x"));
  b->Override(std::string("y"));
  EXPECT_EQ(prefab->ProcessSubstitutions("{a}{b}"), "xy");
  a->Override(std::string("y"));
  b->Override(std::string("x"));
  EXPECT_EQ(prefab->ProcessSubstitutions("{a}{b}"), "yx");

  // An unassigned source is not memoised: once assigned, it shows.
  auto c = Source(*prefab, "c");
  c->used = false;
  EXPECT_EQ(prefab->ProcessSubstitutions("{c}"), "{c}");
  c->Override(std::string("now"));
  EXPECT_EQ(prefab->ProcessSubstitutions("{c}"), "now");
  // A source that loses its value is worked out again.
  c->CancelOverride();
  EXPECT_EQ(prefab->ProcessSubstitutions("{c}"), "{c}");

  // A text without any source is memoised and stays as it was even when a
  // source of that name turns up only later in the list... until the memo
  // is dropped by a new initialisation.
  EXPECT_EQ(prefab->ProcessSubstitutions("{late}"), "{late}");
  Source(*prefab, "late")->Override(std::string("here"));
  EXPECT_EQ(prefab->ProcessSubstitutions("{late}"), "{late}");
  prefab->OnInitialise(nullptr);
  EXPECT_EQ(prefab->ProcessSubstitutions("{late}"), "here");

  // A destroyed source no longer counts.
  platform::DestroyNow(name.get());
  EXPECT_EQ(prefab->ProcessSubstitutions("Hello {name}"), "Hello {name}");
}

TEST_F(TemplateNodesTest, FormatLocalisesFirstAndTheCallbacksReachTheirSubscribers) {
  Start();
  class Tagger : public framework::ILocalisationConverter {
   public:
    std::string Language() override { return "en"; }
    std::string LanguageCode() override { return "en"; }
    std::string ConvertLocalisationText(const std::string& key) override { return "[" + key + " {who}]"; }
  } tagger;
  auto prefab = Node<UiDataStorageNodePrefab>("badge");
  Source(*prefab, "who")->Override(std::string("Ann"));
  EXPECT_THROW(prefab->Format("loc_title"), NullReferenceException);  // no UI manager yet
  asset->Initialise(&Ui());
  EXPECT_THROW(prefab->Format("loc_title"), NullReferenceException);  // nor a converter
  Ui().SetLocalisationConverter(&tagger);
  EXPECT_EQ(prefab->Format("loc_title"), "[loc_title Ann]");
  Ui().SetLocalisationConverter(nullptr);

  std::vector<std::string> seen;
  prefab->PrefabHasChanged += [&](const std::string& id) { seen.push_back("changed " + id); };
  prefab->AnimationEventHasTriggered += [&](const platform::AnimationEvent& e) {
    seen.push_back("animation " + e.functionName + " " + e.stringParameter);
  };
  prefab->EventHasTriggered += [&](UiPrefabEvent e) { seen.push_back("event " + std::to_string(int(e))); };
  prefab->OnPrefabChanged("shop");
  platform::AnimationEvent event;
  event.functionName = "Trigger";
  event.stringParameter = "Offscreen";
  prefab->OnAnimationEvent(event);
  prefab->OnEvent(UiPrefabEvent::Offscreen);
  EXPECT_THAT(seen, ElementsAre("changed shop", "animation Trigger Offscreen", "event 1"));
  EXPECT_EQ(UiDataStorageNodePrefab::kProgressParameterPrefix, "progress_");
  EXPECT_EQ(UiDataStorageNodePrefab::kIndexParameterPrefix, "index_");
  EXPECT_EQ(UiDataStorageNodePrefab::kCountParameterPrefix, "count_");
  EXPECT_EQ(UiDataStorageNodePrefab::kEnableParameterPrefix, "enable_");
  EXPECT_EQ(UiDataStorageNodePrefab::kLocalisedTextPrefix, "loc_");
}

TEST_F(TemplateNodesTest, ClonedInACellItPointsAtTheCellsOwnNodes) {
  auto prefab = Node<UiDataStorageNodePrefab>("badge");
  auto inside = Node<UiDataStorageNodeStringValue>("name");
  auto outside = Node<UiDataStorageNodeStringValue>("title");
  auto count = Node<UiDataStorageNodeCount>("stars");
  auto sharedCount = Node<UiDataStorageNodeCount>("total");
  auto index = Node<UiDataStorageNodeSelectorIndex>("tier");
  auto text = Node<UiDataStorageNodeRawText>("label");
  prefab->substitutionList = {platform::Ref<UiDataStorageNode>(inside.get()),
                              platform::Ref<UiDataStorageNode>(outside.get()), platform::Ref<UiDataStorageNode>()};
  prefab->countList.push_back({"stars", platform::Ref<UiDataStorageNodeCount>(count.get())});
  prefab->countList.push_back({"total", platform::Ref<UiDataStorageNodeCount>(sharedCount.get())});
  prefab->indexList.push_back({"tier", platform::Ref<UiDataStorageNodeSelectorIndex>(index.get())});
  prefab->textList.push_back({"label", platform::Ref<UiDataStorageNodeTextCommon>(text.get())});
  prefab->buttonList.push_back({"buy", platform::Ref<UiDataStorageNodeButton>()});
  auto cell = Node<UiDataStorageNodeCell>("row");
  for (UiDataStorageNode* member : std::vector<UiDataStorageNode*>{inside.get(), count.get(), index.get(), text.get(),
                                                                    prefab.get()}) {
    cell->components.emplace_back(member);
  }
  asset->Initialise(nullptr);

  UiDataStorageNode::ReferenceMap map;
  auto row = asset->AddNode<UiDataStorageNodeCell>(map, *cell, "1");
  auto* clone = row->FirstComponent<UiDataStorageNodePrefab>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->substitutionList[0].get(), row->FindNode<UiDataStorageNodeStringValue>(inside.get()));
  EXPECT_NE(clone->substitutionList[0].get(), inside.get());
  EXPECT_EQ(clone->substitutionList[1].get(), outside.get());
  EXPECT_FALSE(clone->substitutionList[2]);
  EXPECT_EQ(clone->countList[0].data.get(), row->FindNode<UiDataStorageNodeCount>(count.get()));
  EXPECT_EQ(clone->countList[1].data.get(), sharedCount.get());
  EXPECT_EQ(clone->countList[0].id, "stars");
  EXPECT_EQ(clone->indexList[0].data.get(), row->FindNode<UiDataStorageNodeSelectorIndex>(index.get()));
  EXPECT_EQ(clone->textList[0].data.get(), row->FindNode<UiDataStorageNodeRawText>(text.get()));
  EXPECT_FALSE(clone->buttonList[0].data);
  // The template keeps its own.
  EXPECT_EQ(prefab->countList[0].data.get(), count.get());
  asset->RemoveNode(row->GetType(), *row);
}

TEST_F(TemplateNodesTest, TemplatesLoadByName) {
  Start();
  Files().Add("templates/badge.prefab.json", R"({ "objects": [ { "id": 1, "name": "badge" } ] })");
  Files().Add("templates/medal.prefab.json", R"({ "objects": [ { "id": 1, "name": "medal" } ] })");
  auto node = Node<UiDataStorageNodePrefabReference>("badge");
  EXPECT_THROW(node->Reference("templates/badge"), InvalidOperationException);  // no UI manager
  asset->Initialise(&Ui());
  std::vector<std::string> loaded;
  node->onLoaded += [&](const platform::AssetRef<platform::SceneObject>& t) { loaded.push_back(t ? t->name() : "-"); };
  const auto shown = [&] { return node->prefab.Assigned() && node->prefab.Value() ? node->prefab.Value()->name() : ""; };

  node->Reference("templates/badge");
  EXPECT_TRUE(node->handle);
  ASSERT_TRUE(engine().RunUntil([&] { return !node->handle; }, 2.0));
  EXPECT_EQ(shown(), "badge");
  EXPECT_THAT(loaded, ElementsAre("badge"));

  // The same name again does nothing.
  node->Reference("templates/badge");
  EXPECT_FALSE(node->handle);

  // A second name while the first is pending: only the second arrives.
  node->Reference("templates/none");
  node->Reference("templates/medal");
  ASSERT_TRUE(engine().RunUntil([&] { return !node->handle; }, 2.0));
  Step(3);
  EXPECT_EQ(shown(), "medal");
  EXPECT_THAT(loaded, ElementsAre("badge", "medal"));

  // A failed load is logged, unsets the template and keeps the name: the
  // same name is not tried again, another one is.
  ExpectError("templates/none");
  node->Reference("templates/none");
  ASSERT_TRUE(engine().RunUntil([&] { return !node->handle; }, 2.0));
  EXPECT_FALSE(node->prefab.Assigned());
  EXPECT_EQ(node->prefabReference.Value(), "templates/none");
  EXPECT_FALSE(Errors().empty());
  node->Reference("templates/none");
  EXPECT_FALSE(node->handle);
  node->Reference("templates/badge");
  ASSERT_TRUE(engine().RunUntil([&] { return !node->handle; }, 2.0));
  EXPECT_EQ(shown(), "badge");

  // Shutting down while a load is pending: nothing arrives.
  node->Reference("templates/medal");
  asset->Shutdown();
  EXPECT_FALSE(node->handle);
  Step(5);
  EXPECT_EQ(shown(), "badge");
  EXPECT_THAT(loaded, ElementsAre("badge", "medal", "badge"));
}

TEST_F(TemplateNodesTest, TemplateNamesMustBePlainResourcePaths) {
  Start();
  auto node = Node<UiDataStorageNodePrefabReference>("badge");
  asset->Initialise(&Ui());
  for (const char* name : {"/etc/passwd", "\\share\\x", "C:/x", "templates/../../secret", "..", "a/..\\b", ""}) {
    Log().Clear();
    ExpectError("Not a plain resource path");
    node->Reference(name);
    EXPECT_FALSE(node->handle) << name;
    EXPECT_FALSE(node->prefab.Assigned()) << name;
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Not a plain resource path, so not loaded: '" + std::string(name))))
        << name;
    node->Reference("x");  // so the next name is a new one
    ASSERT_TRUE(engine().RunUntil([&] { return !node->handle; }, 2.0));
  }
  for (const char* name : {"templates/badge", "a..b/c", "x/...", "templates/.hidden"}) {
    EXPECT_TRUE(UiDataStorageNodePrefabReference::IsPlainResourcePath(name)) << name;
  }
  ExpectError("x");  // the asset manager's own report of the missing "x"
}

TEST_F(TemplateNodesTest, ATriggerHoldsUntilTheEndOfTheNextFrame) {
  Start();
  struct Case {
    std::vector<int> triggers;
    std::vector<bool> expected;  // in the late pass of frames 0..4
  };
  const Case cases[] = {
      {{1}, {false, true, true, false, false}},
      {{2}, {false, false, true, true, false}},
      // The first trigger's end also ends the second's period, a frame early.
      {{1, 2}, {false, true, true, false, false}},
      {{1, 3}, {false, true, true, true, true}},
  };
  for (const Case& c : cases) {
    auto node = Node<UiDataStorageNodeParticlePrefab>("burst");
    asset->Initialise(&Ui());
    auto* probe = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Probe")
                      ->AddComponent<ParticleTriggerProbe>();
    probe->node = node.get();
    probe->triggerFrames = c.triggers;
    Step(5);
    EXPECT_THAT(probe->seen, ElementsAreArray(c.expected));
    platform::DestroyNow(&probe->sceneObject());
    Step(3);
    EXPECT_FALSE(node->active.Assigned());
    asset->Shutdown();
  }
}

}  // namespace
}  // namespace tv::ui::testing
