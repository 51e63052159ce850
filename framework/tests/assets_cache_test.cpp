// Gathered loads, the asset cache (sharing, queries, reset) and asset names.
#include "framework/assets/asset_cache.hpp"
#include "framework/assets/asset_name_helper.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/execution/standard_errors.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/tests/scenes_test_support.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::AssetRef;
using platform::TextAsset;
using AssetMap = AssetNameGathering::AssetMap;

// Runs each test in a started scene with a fixed set of asset files. The load callbacks write to
// the scene journal, so a test can check which reports came and in what order.
class AssetCacheTest : public SceneLoadingTest {
 protected:
  AssetCacheTest() {
    // Assets are later asked for without their extension: "data/one.txt" is loaded as "data/one"
    // and "prefabs/Fan.prefab.json" as "prefabs/Fan".
    Files().Add("data/one.txt", "one");
    Files().Add("data/two.txt", "two");
    Files().Add("data/three.txt", "three");
    Files().Add("prefabs/Fan.prefab.json", R"({"objects": [{"id": 1, "name": "Fan"}]})");
  }

  void SetUp() override {
    StartScene();
    Step();
    // Drops what the scene's start wrote, so that the exact journal comparisons in the tests see
    // only their own entries.
    TakeSceneJournal();
  }

  static void Note(std::string line) { SceneJournal().push_back(std::move(line)); }

  // Notes "complete(<sorted names>)", "failed(<message>)", "cancel".
  static std::shared_ptr<DefaultAsynchronousOperation<AssetMap>> Callbacks() {
    auto callbacks = std::make_shared<DefaultAsynchronousOperation<AssetMap>>([](const AssetMap& loaded) {
      std::vector<std::string> names;
      for (const std::string& name : const_cast<AssetMap&>(loaded).Keys().GetEnumerator()) names.push_back(name);
      // Sorting keeps the expected text independent of the order in which the map lists its keys.
      std::sort(names.begin(), names.end());
      std::string line = "complete(";
      for (std::size_t i = 0; i < names.size(); ++i) line += (i ? "," : "") + names[i];
      Note(line + ")");
    });
    // The cast is to a reference, so an error that is not a LogError throws std::bad_cast here
    // instead of being noted.
    callbacks->failedAction += platform::Delegate<void(const std::shared_ptr<IError>&)>(
        [](const std::shared_ptr<IError>& error) { Note("failed(" + dynamic_cast<LogError&>(*error).message + ")"); });
    callbacks->cancelAction += platform::Delegate<void()>([] { Note("cancel"); });
    return callbacks;
  }

  static AssetNameGathering Names(std::initializer_list<std::string> names) {
    AssetNameGathering gathering;
    for (const std::string& name : names) gathering.Add(name);
    return gathering;
  }

  // Needs the scene that SetUp starts, because the initialiser found there is dereferenced. Each
  // call makes a separate cache, which the sharing test depends on.
  std::shared_ptr<AssetCache> NewCache() {
    auto* initialiser = platform::SceneObject::FindFirstOfType<TestSceneInitialiser>();
    return AssetCache::Create(*initialiser);
  }
};

TEST_F(AssetCacheTest, AGatheringReportsAFailedNameAndThenCompletesOnceWithTheRest) {
  AssetNameGathering names = Names({"data/one", "data/missing", "data/three"});
  auto handle = names.LoadAssets(assetManager(), Callbacks());
  // LoadAssets itself must report nothing; both the failure and the completion arrive with the
  // next step.
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
  Step();
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("failed(Failed to load asset: 'data/missing'.)", "complete(data/one,data/three)"));
  // Further steps would bring out a second completion if the gathering reported more than once.
  Step(2);
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
}

TEST_F(AssetCacheTest, AGatheringIgnoresEmptyNamesAndRefusesToLoadNothing) {
  AssetNameGathering names;
  names.Add("");
  EXPECT_EQ(names.Count(), 0u);
  // The empty name was not counted, so this gathering is refused just like one that was never
  // filled.
  EXPECT_THROW_KIND_MSG(names.LoadAssets(assetManager(), Callbacks()), InvalidOperationException,
                        "Must have assets in order to load them.");
  names.Add("a");
  names.Add("b");
  names.Add("c");
  names.RemoveRange({"a", "c"});
  // Removing "a" and "c" as a range leaves only "b": the first Remove finds it and the second has
  // nothing left to find.
  EXPECT_TRUE(names.Remove("b"));
  EXPECT_FALSE(names.Remove("b"));
}

TEST_F(AssetCacheTest, CancellingAGatheringsHandleCancelsOnlyItsLastName) {
  AssetNameGathering names = Names({"data/one", "data/two"});
  auto handle = names.LoadAssets(assetManager(), Callbacks());
  // The handle stands for the load of "data/two". The load of "data/one" goes on, so the same
  // callbacks receive a cancel and also a completion with the one remaining name.
  EXPECT_TRUE(handle->Cancel());
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("cancel", "complete(data/one)"));
}

TEST_F(AssetCacheTest, TheCacheLoadsOnlyNewNamesAndSharesTheStoresObjects) {
  auto cache = NewCache();
  AssetNameGathering first = Names({"data/one"});
  cache->LoadAssets(first, Callbacks());
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("complete(data/one)"));
  // Once the load has completed, the cache no longer holds a handle for it.
  EXPECT_EQ(cache->loadHandle(), nullptr);

  AssetNameGathering second = Names({"data/one", "data/two"});
  cache->LoadAssets(second, Callbacks());
  EXPECT_FALSE(second.Contains("data/one"));  // the caller's gathering lost the cached name
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("complete(data/two)"));
  EXPECT_EQ(cache->Count(), 2u);
  EXPECT_EQ(std::string(cache->GetAsset<TextAsset>("data/two")->text()), "two");

  AssetNameGathering cachedOnly = Names({"data/one"});
  // Taking out the cached name empties this gathering, so asking only for names already in the
  // cache throws rather than completing at once.
  EXPECT_THROW_KIND_MSG(cache->LoadAssets(cachedOnly, Callbacks()), InvalidOperationException,
                        "Must have assets in order to load them.");

  // Another cache gets the same object for the same name: one object per path.
  auto other = NewCache();
  AssetNameGathering again = Names({"data/one"});
  other->LoadAssets(again, Callbacks());
  Step();
  EXPECT_EQ(other->GetAsset<TextAsset>("data/one"), cache->GetAsset<TextAsset>("data/one"));
  const IAssetCacheQuerying& querying = *cache;
  EXPECT_TRUE(querying.Contains("data/two"));
}

TEST_F(AssetCacheTest, QueriesAnswerByNameAndKind) {
  auto cache = NewCache();
  AssetNameGathering names = Names({"data/one", "prefabs/Fan"});
  cache->LoadAssets(names, Callbacks());
  Step();
  AssetRef<TextAsset> text;
  EXPECT_TRUE(cache->TryGetAsset("data/one", text));
  EXPECT_EQ(std::string(text->text()), "one");
  EXPECT_FALSE(cache->TryGetAsset("", text));
  // A failed query also clears the reference, which still held the text of "data/one" from the
  // successful query above.
  EXPECT_FALSE(text);
  EXPECT_FALSE(cache->TryGetAsset("data/none", text));
  EXPECT_THROW_KIND_MSG(cache->GetAsset<TextAsset>("data/none"), KeyNotFoundException,
                        "The given key 'data/none' was not present in the dictionary.");
  // The name is present but holds a text asset, so the error is about the cast and not about a
  // missing key.
  EXPECT_THROW_KIND_MSG(cache->GetAsset<platform::SceneObject>("data/one"), InvalidCastException,
                        "Specified cast is not valid.");
  platform::Transform* transform = nullptr;
  // Even the Try form throws when the asset is not of a kind that has components; it returns false
  // for a name that is not cached, as "prefabs/none" shows below.
  EXPECT_THROW_KIND_MSG(cache->TryGetComponent("data/one", transform), InvalidCastException,
                        "Specified cast is not valid.");
  EXPECT_TRUE(cache->TryGetComponent("prefabs/Fan", transform));
  EXPECT_NE(transform, nullptr);
  // A cached prefab without the requested component gives null, not an exception.
  EXPECT_EQ(cache->GetComponent<TestSceneInitialiser>("prefabs/Fan"), nullptr);
  EXPECT_FALSE(cache->TryGetComponent("prefabs/none", transform));
  EXPECT_EQ(transform, nullptr);
}

// Mended: a reset calls off every load of the chain, not only the last.
TEST_F(AssetCacheTest, AResetCancelsEveryOutstandingLoadSoNothingRefillsOrReportsAfterward) {
  // One finished load comes first, so the reset has to clear a stored asset as well as call off
  // loads still under way.
  auto cache = NewCache();
  AssetNameGathering done = Names({"data/three"});
  cache->LoadAssets(done, Callbacks());
  Step();
  TakeSceneJournal();
  // The loader for "data/three" may still count as open, so the check after the reset compares
  // with this number rather than with zero.
  const int openBefore = assetManager().OpenLoaderCount();

  AssetNameGathering names = Names({"data/one", "data/two"});
  cache->LoadAssets(names, Callbacks());
  cache->Reset();
  EXPECT_EQ(cache->Count(), 0u);
  EXPECT_EQ(cache->loadHandle(), nullptr);
  // Two loads are called off, yet the callbacks hear of a single cancel, already before the next
  // step.
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("cancel"));
  EXPECT_EQ(assetManager().OpenLoaderCount(), openBefore);
  // These steps give the cancelled loads time to finish; a late result would show up in the
  // journal or refill the cache.
  Step(3);
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
  EXPECT_EQ(cache->Count(), 0u);
  EXPECT_FALSE(cache->Contains("data/one"));

  // Disposing does the same.
  AssetNameGathering more = Names({"data/one", "data/two"});
  cache->LoadAssets(more, Callbacks());
  cache->Dispose();
  Step(2);
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("cancel"));
}

// One row of the comparison table: the name is taken apart at its underscores and its parts are
// held against the components under the rule.
struct CompareCase {
  const char* name;
  AssetNameHelper::CompareRule rule;
  std::vector<std::string> components;
  bool expected;
};

class AssetNameCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(AssetNameCompareTest, ComparesTheNamesParts) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(AssetNameHelper::CompareAssetName(c.name, c.rule, c.components), c.expected)
      << c.name << " rule " << static_cast<int>(c.rule);
}

using Rule = AssetNameHelper::CompareRule;
// Some rows fix less obvious results. In "red_hero_red_large" the first "red" is followed by
// "hero", yet the later pair matches; "red_large_hero_red" fails although it starts with the pair.
// "large" cannot end with two components, having one part. A single "red" does not satisfy "red"
// asked for twice in any order. "hero__large" has an empty middle part, which an empty component
// matches. A rule value outside the named ones gives false instead of throwing.
INSTANTIATE_TEST_SUITE_P(
    Rules, AssetNameCompareTest,
    ::testing::Values(CompareCase{"hero_red_large", Rule::MustMatchOrder, {"red", "large"}, true},
                      CompareCase{"hero_red_large", Rule::MustMatchOrder, {"large", "red"}, false},
                      CompareCase{"hero_red_large", Rule::MustMatchOrder, {"red"}, true},
                      CompareCase{"red_hero_red_large", Rule::MustMatchOrder, {"red", "large"}, true},
                      CompareCase{"red_large_hero_red", Rule::MustMatchOrder, {"red", "large"}, false},
                      CompareCase{"hero_red_large", Rule::EndsWith, {"red", "large"}, true},
                      CompareCase{"hero_red_large", Rule::EndsWith, {"blue", "large"}, false},
                      CompareCase{"large", Rule::EndsWith, {"red", "large"}, false},
                      CompareCase{"hero_red_large", Rule::MustNotEndWith, {"blue", "large"}, true},
                      CompareCase{"HERO_Red_large", Rule::AnyOrder, {"large", "hero"}, true},
                      CompareCase{"hero_red_large", Rule::AnyOrder, {"red", "red"}, false},
                      CompareCase{"hero_red_large", Rule::AnyOrder, {"blue"}, false},
                      CompareCase{"hero_red_large", Rule::MustMatchOrderFromStart, {"hero", "red"}, true},
                      CompareCase{"hero_red_large", Rule::MustMatchOrderFromStart, {"red"}, false},
                      CompareCase{"hero", Rule::MustMatchOrderFromStart, {"hero", "red"}, false},
                      CompareCase{"hero_red_large", Rule::MustNotMatchOrderFromStart, {"red"}, true},
                      CompareCase{"hero__large", Rule::MustMatchOrder, {"", "large"}, true},
                      CompareCase{"hero_red_large", static_cast<Rule>(9), {"red"}, false}));

TEST(AssetNameHelperTest, CombinedRulesAllHaveToPassAndComponentsAreRequired) {
  using Info = AssetNameHelper::CompareInfo;
  // With no rules there is nothing to fail, so the name passes; an empty component list inside a
  // rule is refused instead, as the last check shows.
  EXPECT_TRUE(AssetNameHelper::CompareAssetName("hero_red_large", std::vector<Info>{}));
  EXPECT_TRUE(AssetNameHelper::CompareAssetName(
      "hero_red_large", std::vector<Info>{Info(Rule::MustMatchOrderFromStart, {"hero"}), Info(Rule::EndsWith, {"large"})}));
  // The second rule would pass, since "hero" is a part, but the name ends in "large" and the first
  // rule fails the whole.
  EXPECT_FALSE(AssetNameHelper::CompareAssetName(
      "hero_red_large", std::vector<Info>{Info(Rule::EndsWith, {"red"}), Info(Rule::AnyOrder, {"hero"})}));
  // Without a rule the components may come in any order: "red" and "hero" match "hero_red".
  EXPECT_TRUE(AssetNameHelper::CompareAssetName("hero_red", std::vector<std::string>{"red", "hero"}));
  EXPECT_THROW_KIND_MSG(AssetNameHelper::CompareAssetName("hero", Rule::AnyOrder, {}), ArgumentException,
                        "There must be at least one name component");
}

TEST(AssetNameHelperTest, SubstitutionReplacesEveryMatchAndKeepsTheOtherParts) {
  // Matching ignores case, while the parts left alone keep theirs and the replacement goes in as
  // given.
  EXPECT_EQ(AssetNameHelper::SubstituteAssetName("Hero_Red_Large", "red", "blue"), "Hero_blue_Large");
  EXPECT_EQ(AssetNameHelper::SubstituteAssetName("red_x_RED", "Red", "Blue"), "Blue_x_Blue");
  // A pattern of several parts is replaced as a run: "b_c" occurs twice after "a", and each run
  // becomes one "z".
  EXPECT_EQ(AssetNameHelper::SubstituteAssetName("a_b_c_b_c", "B_c", "z"), "a_z_z");
  // The final "b" begins the pattern, but no part follows for "c", so the name comes back
  // unchanged.
  EXPECT_EQ(AssetNameHelper::SubstituteAssetName("a_b", "b_c", "z"), "a_b");
  // Matches do not overlap: the first two parts are used up by one "z", and the third "b" stands
  // alone and stays.
  EXPECT_EQ(AssetNameHelper::SubstituteAssetName("b_b_b", "b_b", "z"), "z_b");
}

}  // namespace
}  // namespace tv::framework::testing
