/*
 * Exercises a tree that maps parameter values, such as a colour and a size, to asset names. A
 * query walks down from the root, takes the branch matching its value or else "default", and
 * resolves aliases among the siblings until it reaches an asset. Other tests search from an asset
 * back to the values, send the tree through JSON and back, and pin the error texts with the path
 * they report. The last one covers the component that parses the mapping from a text asset.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/mapping/asset_mapping.hpp"
#include "framework/mapping/asset_mapping_storage.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::OrderedSet;
using Parameter = AssetMapping::Parameter;

// The shared end of the not-found messages. Each test puts the parameter and the path walked so
// far in front, and the leading bracket closes the one opened before the path.
const std::string kTail =
    "). There must always be an entry in every parameter (if non are applicable, then one called \"default\" should "
    "be added";

// colour: red -> size (small, large, default -> alias of small); blue -> cars/blue;
// default -> alias of blue.
constexpr const char* kCars = R"({
  "$type": "parameter", "Name": "Colour", "Values": {
    "red": {"$type": "parameter", "Name": "size", "Values": {
      "small": {"$type": "asset", "Name": "Cars/Red_Small"},
      "large": {"$type": "asset", "Name": "cars/red_large"},
      "default": {"$type": "alias", "Name": "small"}}},
    "blue": {"$type": "asset", "Name": "cars/blue"},
    "default": {"$type": "alias", "Name": "blue"}}})";

AssetMappingQuery QueryOf(std::initializer_list<std::pair<const std::string, std::string>> values) {
  AssetMappingQuery query;
  for (const auto& [key, value] : values) query.Add(key, value);
  return query;
}

TEST(MappingQueryTest, ForwardQueryTakesValuesThenDefaults) {
  const AssetMapping mapping(kCars);
  struct Case {
    AssetMappingQuery query;
    // An empty optional stands for a query that ends without an asset, as opposed to one that
    // throws.
    std::optional<std::string> asset;
  };
  std::vector<Case> cases;
  cases.push_back({QueryOf({{"colour", "red"}, {"size", "large"}}), "cars/red_large"});
  // No size: the size's "default", an alias of small. Names are kept in lower case.
  cases.push_back({QueryOf({{"colour", "red"}}), "cars/red_small"});
  // An unknown value is treated like a missing one: "huge" matches no size, so "default" is taken
  // and its alias leads to small.
  cases.push_back({QueryOf({{"colour", "red"}, {"size", "huge"}}), "cars/red_small"});
  // The fallback works at the root too: green misses, "default" is an alias of blue, and blue is
  // an asset, so no size is asked for.
  cases.push_back({QueryOf({{"colour", "green"}}), "cars/blue"});
  cases.push_back({QueryOf({}), "cars/blue"});
  // Values are compared exactly: upper case misses and takes "default".
  cases.push_back({QueryOf({{"colour", "RED"}, {"size", "large"}}), "cars/blue"});
  for (const Case& c : cases) EXPECT_EQ(mapping.Query(c.query), c.asset);
  // A plain map is accepted as well and must give the same answer as the query object.
  EXPECT_EQ(mapping.Query(AssetMappingQuery::Map{{"colour", "red"}, {"size", "large"}}), "cars/red_large");
}

TEST(MappingQueryTest, ParameterWithoutValueOrDefaultIsNotFound) {
  AssetMapping mapping;
  auto size = std::make_unique<Parameter>("size");
  // The branch is added as "Small" but found below as "small", because names are lowered when they
  // are added.
  size->AddChild("Small", std::make_unique<AssetMapping::Asset>("s"));
  // The root starts out under the name "root", so it has to be renamed before a query can supply a
  // value for it.
  mapping.Root()->Modify("colour");
  mapping.Root()->AddChild("red", std::move(size));
  EXPECT_EQ(mapping.Query(QueryOf({{"colour", "red"}, {"size", "small"}})), "s");
  // The path shows each parameter with the value asked for. No size was given, so it ends in
  // "size=" with nothing after it.
  EXPECT_THROW_KIND_MSG(mapping.Query(QueryOf({{"colour", "red"}})), AssetMappingNotFoundException,
                        "Cannot find value for parameter \"size\" (/colour=red/size=" + kTail);
  // Here a value was given but has no branch, so the path shows "colour=blue".
  EXPECT_THROW_KIND_MSG(mapping.Query(QueryOf({{"colour", "blue"}})), AssetMappingNotFoundException,
                        "Cannot find value for parameter \"colour\" (/colour=blue" + kTail);
}

TEST(MappingQueryTest, AliasNamedDefaultAnswersLikeTheDefaultBranch) {
  AssetMapping mapping;
  mapping.Root()->Modify("colour");
  mapping.Root()->AddChild("default", std::make_unique<AssetMapping::Asset>("cars/grey"));
  mapping.Root()->AddChild("silver", std::make_unique<AssetMapping::Alias>("default"));
  // Adding an alias does not check its target, so this one is accepted although "platinum" does
  // not exist.
  mapping.Root()->AddChild("gold", std::make_unique<AssetMapping::Alias>("platinum"));
  EXPECT_EQ(mapping.Query(QueryOf({{"colour", "silver"}})), "cars/grey");
  // "default" can also be asked for by name, and then matches its branch directly.
  EXPECT_EQ(mapping.Query(QueryOf({{"colour", "default"}})), "cars/grey");
  // An alias whose sibling is missing fails when it is resolved.
  EXPECT_THROW(mapping.Query(QueryOf({{"colour", "gold"}})), tv::KeyNotFoundException);
  // Without aliases the branch stands for nothing.
  EXPECT_EQ(mapping.Root()->GetChild("silver", false), nullptr);
}

TEST(MappingQueryTest, TreeOfEntriesKeepsNamesLowerCaseAndParents) {
  AssetMapping mapping;
  EXPECT_EQ(mapping.Root()->Name(), "root");
  // The raw pointer is kept for comparisons only; the tree takes ownership on the next line.
  auto* asset = new AssetMapping::Asset("Prefabs/Fan");
  mapping.Root()->AddChild("Big", std::unique_ptr<AssetMapping::Entry>(asset));
  EXPECT_EQ(asset->Parent, mapping.Root());
  EXPECT_EQ(asset->AssetName(), "prefabs/fan");
  EXPECT_EQ(mapping.Root()->GetChild("big", true), asset);
  // AddChild and RemoveChild lower the name they are given, but GetChild compares it as it stands.
  // "Big" therefore finds nothing, although "BIG" counts as a duplicate and also removes the
  // entry.
  EXPECT_EQ(mapping.Root()->GetChild("Big", true), nullptr);
  EXPECT_THROW(mapping.Root()->AddChild("BIG", std::make_unique<AssetMapping::Asset>("x")),
               tv::DuplicateKeyException);
  mapping.Root()->RemoveChild("BIG");
  EXPECT_EQ(mapping.Root()->GetChild("big", true), nullptr);
  // A branch that is neither an asset nor a parameter ends the query with none.
  mapping.Root()->AddChild("default", std::make_unique<AssetMapping::Alias>("elsewhere"));
  // The two aliases point at each other, so following them without end would never finish. The
  // query must stop at the second alias instead.
  mapping.Root()->AddChild("elsewhere", std::make_unique<AssetMapping::Alias>("default"));
  EXPECT_EQ(mapping.Query(AssetMappingQuery()), std::nullopt);
}

TEST(MappingQueryTest, FindAllKeysListsTheWantedParametersValues) {
  const AssetMapping mapping(kCars);
  // Keys come back in the order of the JSON text, and branches that are aliases are listed too.
  EXPECT_EQ(mapping.FindAllKeys(QueryOf({}), "colour"), (std::vector<std::string>{"red", "blue", "default"}));
  EXPECT_EQ(mapping.FindAllKeys(QueryOf({{"colour", "red"}}), "size"),
            (std::vector<std::string>{"small", "large", "default"}));
  // Blue leads straight to an asset, so the walk ends before it meets a size parameter.
  EXPECT_THROW_KIND_MSG(mapping.FindAllKeys(QueryOf({{"colour", "blue"}}), "size"), AssetMappingNotFoundException,
                        "Cannot find parameters for value \"size\" (/colour=blue" + kTail);
  // Without a value for a parameter that is not the wanted one, the path ends there.
  EXPECT_THROW_KIND_MSG(mapping.FindAllKeys(QueryOf({}), "size"), AssetMappingNotFoundException,
                        "Cannot find parameters for value \"size\" (/colour=" + kTail);
}

TEST(MappingQueryTest, ReverseQueriesRecordEveryValueLeadingToTheAsset) {
  // small and medium reach the same asset under red and blue.
  constexpr const char* json = R"({"$type": "parameter", "Name": "colour", "Values": {
    "red": {"$type": "parameter", "Name": "size", "Values": {
      "small": {"$type": "asset", "Name": "a"}, "large": {"$type": "asset", "Name": "b"}}},
    "blue": {"$type": "parameter", "Name": "size", "Values": {
      "tiny": {"$type": "asset", "Name": "c"}, "medium": {"$type": "asset", "Name": "a"}}},
    "green": {"$type": "alias", "Name": "red"}}})";
  const AssetMapping mapping(json);
  // With false, aliases are left out, so green does not appear although it stands for red.
  const auto result = mapping.ReverseQuery("a", false);
  // The values are collected for each parameter separately, not as pairs. The result holds red and
  // blue beside small and medium, although the tree has no medium under red.
  ASSERT_EQ(result.Count(), 2u);
  EXPECT_EQ(std::vector<std::string>(result.at("colour").begin(), result.at("colour").end()),
            (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(std::vector<std::string>(result.at("size").begin(), result.at("size").end()),
            (std::vector<std::string>{"small", "medium"}));

  // The alias counts only when aliases are included.
  const auto colours = mapping.ReverseQuery("colour", "a", true);
  ASSERT_TRUE(colours.has_value());
  // Green stands for red, and red reaches "a" through small.
  EXPECT_TRUE(colours->Contains("green"));
  // No parameter is called "shape", so the single-parameter form returns an empty optional.
  EXPECT_EQ(mapping.ReverseQuery("shape", "a", true), std::nullopt);

  // A filter restricts the parameter to one value.
  const AssetMapping::Filter onlyBlue{{"colour", "blue"}};
  // Only the blue branch is searched, where medium leads to "a".
  const auto filtered = mapping.ReverseQuery("a", false, &onlyBlue);
  EXPECT_EQ(std::vector<std::string>(filtered.at("colour").begin(), filtered.at("colour").end()),
            (std::vector<std::string>{"blue"}));

  // A group search stops at the first asset branch of the named parameter.
  const auto group = mapping.ReverseQueryGroup("size", false);
  // Under red the search stops at small and never records large; under blue it stops at tiny and
  // never records medium.
  EXPECT_EQ(std::vector<std::string>(group.at("size").begin(), group.at("size").end()),
            (std::vector<std::string>{"small", "tiny"}));
  EXPECT_EQ(mapping.ReverseQueryGroup("colour", "nothing", false), std::nullopt);
}

TEST(MappingJsonTest, SerialisedTreeReadsBackTheSame) {
  const AssetMapping mapping(kCars);
  const std::string text = mapping.Serialise();
  const AssetMapping back(text);
  // The comparison is with the first serialised text, not with kCars, whose layout and upper-case
  // names need not survive reading.
  EXPECT_EQ(back.Serialise(), text);
  EXPECT_EQ(back.Query(QueryOf({{"colour", "red"}})), "cars/red_small");
  EXPECT_NE(text.find("\"Values\""), std::string::npos);
  // The space after the colon is part of the check, so it also depends on how the writer formats
  // its output.
  EXPECT_NE(text.find("\"$type\": \"alias\""), std::string::npos);
  // Parents are set again after reading.
  EXPECT_EQ(back.Root()->GetChild("blue", true)->Parent, back.Root());
}

TEST(MappingJsonTest, BranchKindsComeFromTheClosedTagOnly) {
  struct Case {
    std::string json;
    std::string message;
  };
  // Most rows leave the kind out at the root, which is allowed, while a branch without one is
  // refused. Each message gives the path to the entry at fault, such as "/red/big" for a branch
  // two levels down. "Red" and "red" collide because both become "red" when lowered.
  const std::vector<Case> cases = {
      {R"({"Name": "c", "Values": {"red": {"$type": "Tarvolin.SomethingElse, Other", "Name": "x"}}})",
       "Asset mapping entry \"/red\": unknown kind \"Tarvolin.SomethingElse, Other\"; expected \"parameter\", "
       "\"asset\" or \"alias\""},
      {R"({"Name": "c", "Values": {"red": {"$type": "parameter", "Name": "s", "Values": {"big": {"Name": "x"}}}}})",
       "Asset mapping entry \"/red/big\": no kind; expected \"parameter\", \"asset\" or \"alias\""},
      {R"({"Name": "c", "Values": {"red": {"$type": 3}}})", "Asset mapping entry \"/red\": the kind is not a text"},
      {R"({"$type": "asset", "Name": "c"})", "Asset mapping entry \"/\": the root must be a \"parameter\", not \"asset\""},
      {R"({"Name": "c", "Values": {"red": [1]}})", "Asset mapping entry \"/red\": not a JSON object"},
      {R"({"Name": "c", "Values": {"Red": {"$type": "asset"}, "red": {"$type": "asset"}}})",
       "Asset mapping entry \"/red\": the value is given twice (values are compared in lower case)"},
      {R"({"Name": 5})", "Asset mapping entry \"/\": \"Name\" is not a text"},
  };
  // The constructor does the parsing, so building the mapping is enough to raise the error.
  for (const Case& c : cases) EXPECT_THROW_KIND_MSG(AssetMapping{c.json}, tv::JsonException, c.message);
  // Text that is cut off and so is not valid JSON raises the same exception type as a wrong
  // structure.
  EXPECT_THROW(AssetMapping{"{\"Name\": "}, tv::JsonException);
}

// The storage is a component and needs a scene object, hence the engine fixture; the tests above
// need no engine.
class MappingStorageTest : public platform::testing::EngineFixture {};

TEST_F(MappingStorageTest, StorageParsesItsTextOnceAndRefusesAMissingOne) {
  auto& storage = *platform::SceneObject::Create("Mapping")->AddComponent<AssetMappingStorage>();
  EXPECT_THROW_KIND_MSG(storage.GetAssetMapping(), tv::InvalidOperationException,
                        "TextAsset for the mapping file is null");
  // The text is set after a failed request, so that failure must not stop a later one from parsing
  // it.
  storage.SetAsset(std::make_shared<platform::TextAsset>("cars", kCars));
  AssetMapping& first = storage.GetAssetMapping();
  // The same address shows that the second call returns the mapping already parsed, so a reference
  // taken earlier stays usable.
  EXPECT_EQ(&storage.GetAssetMapping(), &first);
  EXPECT_EQ(first.Query(QueryOf({{"colour", "red"}, {"size", "large"}})), "cars/red_large");
}

}  // namespace
}  // namespace tv::framework::testing
