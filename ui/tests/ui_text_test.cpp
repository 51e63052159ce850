// Text nodes: placeholders, prefix and suffix, the older substitution lists,
// and the localised kind following language changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/resources.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/tests/ui_nodes_fixture.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;

// Gives each test one asset to file its nodes in, so that a test can initialise, clone from or
// shut down the nodes through that asset. Node makes and files a node, Value and Raw add its
// content, and Sources fills the list that Format searches.
class UiTextTest : public UiNodesFixture {
 protected:
  template <class T>
  platform::AssetRef<T> Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    // Filing is what lets the calls on the asset reach the node: the localised text below is
    // translated by asset->Initialise without being touched directly.
    asset->FileNode(node);
    return node;
  }
  platform::AssetRef<UiDataStorageNodeStringValue> Value(const std::string& id, const std::string& text) {
    auto node = Node<UiDataStorageNodeStringValue>(id);
    node->value = text;
    return node;
  }
  platform::AssetRef<UiDataStorageNodeRawText> Raw(const std::string& id, const std::string& text) {
    auto node = Node<UiDataStorageNodeRawText>(id);
    node->text.SetValue(text);
    return node;
  }
  // Appends in the given order and keeps what is already there. Order matters because the first
  // source with a matching identifier wins, and null is accepted as an entry.
  static void Sources(UiDataStorageNodeTextCommon& text, std::vector<UiDataStorageNode*> sources) {
    for (UiDataStorageNode* s : sources) text.substitutionList.emplace_back(s);
  }
  platform::AssetRef<UiDataStorageAsset> asset = UiDataStorageAsset::Create();
};

TEST_F(UiTextTest, PlaceholderTable) {
  auto coins = Value("coins", "25");
  auto unused = Value("gems", "3");
  unused->used = false;  // a source without a value
  auto empty = Value("", "E");
  auto nested = Value("b{c", "N");
  auto first = Value("dup", "first");
  auto second = Value("dup", "second");
  auto casing = Value("Coins", "big");
  auto notASource = Node<UiDataStorageNodeIntegerValue>("coins");  // passed over
  auto text = Raw("label", "");
  // The integer node also goes by "coins" and stands ahead of the string one, so the 25 in the
  // table shows that the search goes on past it. The nested source is left out here, which keeps
  // its placeholder unresolved until the end of the test.
  Sources(*text, {nullptr, notASource.get(), coins.get(), unused.get(), empty.get(), first.get(), second.get(), casing.get()});
  struct Case {
    const char* in;
    const char* out;
  };
  // A name runs from an opening brace to the next closing brace, so "a{b{c}d" asks for "b{c" and
  // not for "c". Whatever finds no usable source is copied with its braces, as {gems} is while its
  // source is marked unused.
  const Case cases[] = {
      {"You have {coins} coins and {gems} gems", "You have 25 coins and {gems} gems"},
      {"{coins}{coins}", "2525"},
      {"{Coins} {coins}", "big 25"},  // case-sensitive
      {"{}", "E"},                    // an empty identifier is a name too
      {"a{b{c}d", "a{b{c}d"},         // "b{c" names no source here...
      {"{nobody}", "{nobody}"},
      {"{dup}", "first"},              // the first in the list wins
      {"open {coins", "open {coins"},  // no closing brace: the rest as written
      {"{coins} and {", "25 and {"},
      {"no braces", "no braces"},
      {"}{coins}", "}25"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text->Format(c.in), c.out) << c.in;
  // ... and once it exists, it is found.
  Sources(*text, {nested.get()});
  EXPECT_EQ(text->Format("a{b{c}d"), "aNd");
}

TEST_F(UiTextTest, PrefixSuffixAndBypass) {
  auto coins = Value("coins", "{coins}");  // inserted text is not searched again
  auto text = Raw("label", "");
  Sources(*text, {coins.get()});
  EXPECT_EQ(text->Format("x {coins}"), "x {coins}");
  text->prefix.SetValue(std::string("{coins}: "));
  EXPECT_EQ(text->Format("1"), "{coins}: 1");  // the prefix is not searched
  text->suffix.SetValue(std::string("!"));
  EXPECT_EQ(text->Format("1"), "{coins}: 1!");
  // Unset takes away the prefix alone; the suffix set above still applies, giving "1!".
  text->prefix.Unset();
  EXPECT_EQ(text->Format("1"), "1!");
  // Bypassing skips the suffix as well as the placeholders: the "!" is still set, yet the text
  // comes back as it went in.
  text->bypassFormatting = true;
  EXPECT_EQ(text->Format("{coins} raw"), "{coins} raw");
}

TEST_F(UiTextTest, TextSourcesExpandTheirOwnPlaceholdersAndCyclesStop) {
  auto name = Value("name", "Ann");
  auto greeting = Raw("greeting", "Hi {name}");
  Sources(*greeting, {name.get()});
  greeting->suffix.SetValue(std::string("!"));
  // Has the same content as the greeting but is a plain string value, so its placeholder goes in
  // as written. The title lists the name source too, which shows that inserted text is not
  // expanded with the outer list.
  auto plainGreeting = Value("plain", "Hi {name}");
  auto title = Raw("title", "");
  Sources(*title, {greeting.get(), plainGreeting.get(), name.get()});
  // A nested text is inserted as its own formatted result, suffix included, hence the "!" inside
  // the first pair of brackets.
  EXPECT_EQ(title->Format("<{greeting}> <{plain}>"), "<Hi Ann!> <Hi {name}>");

  // Two texts naming each other: the expansion ends and the last placeholder stays.
  auto ping = Raw("ping", "p{pong}");
  auto pong = Raw("pong", "q{ping}");
  Sources(*ping, {pong.get()});
  Sources(*pong, {ping.get()});
  // Odd nesting levels are pong and even ones ping, so the eighth is ping again: it adds the last
  // "p" and leaves its {pong} unexpanded.
  const std::string cut = ping->Format(ping->AssignedText());
  EXPECT_EQ(cut, "pqpqpqpqp{pong}");  // the outer text and eight nested expansions
}

TEST_F(UiTextTest, OlderListsMergeAfterLoadInOrder) {
  Files().Add("ui/data/texts.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeStringValue", "value": [{"ref": 2}, {"ref": 3}]},
                   {"key": "UiDataStorageNodeLocalisationValue", "value": [{"ref": 4}]},
                   {"key": "UiDataStorageNodeRawText", "value": [{"ref": 5}, {"ref": 6}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeStringValue", "name": "a", "fields": {"identifier": "a", "value": "A"}},
                   {"id": 3, "type": "UiDataStorageNodeStringValue", "name": "b", "fields": {"identifier": "b", "value": "B"}},
                   {"id": 4, "type": "UiDataStorageNodeLocalisationValue", "name": "c", "fields": {"identifier": "c", "value": "loc_c"}},
                   {"id": 5, "type": "UiDataStorageNodeRawText", "name": "inner", "fields": {"identifier": "inner", "text": "I"}},
                   {"id": 6, "type": "UiDataStorageNodeRawText", "name": "outer", "fields": {"identifier": "outer",
                     "text": "{a}{b}{inner}",
                     "substitutionList": [{"ref": 3}],
                     "substitutionTextList": [{"ref": 5}],
                     "substitutionStringList": [{"ref": 2}],
                     "substitutionLocalisationList": [{"ref": 4}]}}]})");
  auto loaded = engine().GetResources().LoadOrThrow("ui/data/texts", &platform::TypeOf<UiDataStorageAsset>());
  auto* tree = dynamic_cast<UiDataStorageAsset*>(loaded.get());
  ASSERT_NE(tree, nullptr);
  auto texts = tree->GetSpecificDataStorage<UiDataStorageNodeRawText>();
  // The asset lists the raw texts as refs 5 and 6, so index 1 is the outer one.
  UiDataStorageNodeRawText* outer = texts[1];
  std::vector<std::string> order;
  for (const auto& entry : outer->substitutionList) order.push_back(entry->identifier);
  // The text's own list comes first (b), then the older text list (inner), string list (a) and
  // localisation list (c).
  EXPECT_THAT(order, ElementsAre("b", "inner", "a", "c"));
  // The older lists are emptied once merged, so each source is held in one place.
  EXPECT_TRUE(outer->substitutionTextList.empty());
  EXPECT_TRUE(outer->substitutionStringList.empty());
  EXPECT_TRUE(outer->substitutionLocalisationList.empty());
  // The output follows the placeholders and not the list: {a}{b}{inner} gives "ABI" though b is
  // listed first. No placeholder names c, so no translation is needed here.
  EXPECT_EQ(outer->Format(outer->AssignedText()), "ABI");
}

// Translates into the current language: "<language>:<key>".
class Tagger : public framework::ILocalisationConverter {
 public:
  // Changing this notifies nobody, which lets the test tell a cached translation from a fresh one.
  std::string language = "en";
  std::string Language() override { return language; }
  std::string LanguageCode() override { return language; }
  std::string ConvertLocalisationText(const std::string& key) override { return language + ":" + key; }
};

TEST_F(UiTextTest, LocalisedTextFollowsLanguageChangesUntilShutdown) {
  Start();
  Tagger tagger;
  Ui().SetLocalisationConverter(&tagger);
  auto text = Node<UiDataStorageNodeText>("title");
  text->text.SetValue("loc_title");
  auto prefix = Value("who", "Ann");
  // Initialising with the UI makes the translation and subscribes to language changes, so the
  // converter has to be set before it.
  asset->Initialise(&Ui());
  EXPECT_EQ(text->AssignedText(), "en:loc_title");
  tagger.language = "fr";
  EXPECT_EQ(text->AssignedText(), "en:loc_title");  // cached until told
  Ui().LanguageChanged();
  EXPECT_EQ(text->AssignedText(), "fr:loc_title");
  // Two nodes are filed but there is one listener: the plain string value does not subscribe.
  EXPECT_EQ(Ui().LanguageHasChanged.Count(), 1u);
  asset->Shutdown();
  EXPECT_TRUE(Ui().LanguageHasChanged.IsEmpty());
  // The converter is a local of this test, so the UI must let go of its pointer before the
  // function returns.
  Ui().SetLocalisationConverter(nullptr);
}

TEST_F(UiTextTest, ClonedTextsPointAtTheElementsOwnSources) {
  auto coins = Value("coins", "1");
  auto text = Raw("label", "{coins}");
  // The leading null checks that remapping keeps positions: entry 0 of the clone must still be
  // null.
  Sources(*text, {nullptr, coins.get()});
  asset->Initialise(nullptr);
  UiDataStorageNode::ReferenceMap map;
  auto coinsClone = asset->AddNode(map, coins->GetType(), *coins, "2");
  // A value of its own lets the results below show which source a text reads.
  dynamic_cast<UiDataStorageNodeStringValue&>(*coinsClone).value = std::string("2");
  map.AddMapping(*coins, *coinsClone);
  auto textClone = asset->AddNode<UiDataStorageNodeRawText>(map, *text, "2");
  // Swaps the listed sources for their clones by way of the map, so the mapping from coins to its
  // clone has to be added first.
  textClone->RemapReferences(map);
  EXPECT_EQ(textClone->substitutionList[0].get(), nullptr);
  EXPECT_EQ(textClone->Format(textClone->AssignedText()), "2");
  // The original still gives "1", so remapping the clone left the original's list alone.
  EXPECT_EQ(text->Format(text->AssignedText()), "1");
  asset->Shutdown();
}

}  // namespace
}  // namespace tv::ui::testing
