/*
 * Checks a dictionary that may be changed while it is being walked. Each walk holds the
 * dictionary; changes made during a hold wait as pending additions and removals, queries answer as
 * if they had already been made, and the release of the last hold applies them. Walks go through
 * key and value views, which list their candidates when they are made and skip those no longer
 * present when they reach them. Tests hold the dictionary either by walking it or by calling
 * Acquire and Release in pairs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/collections/deferred_dictionary.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using Dictionary = DeferredDictionary<std::string, int>;

// Collects what a walk visits. The view is taken by value, so a temporary or a moved view stays
// alive for the whole loop.
template <class TView>
auto WalkView(TView view) {
  std::vector<typename TView::Element> seen;
  for (const auto& element : view.GetEnumerator()) seen.push_back(element);
  return seen;
}

// Both entries are added while nothing holds the dictionary, so each test starts with "a" and "b"
// settled, in that order.
class DeferredDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dictionary.Add("a", 1);
    dictionary.Add("b", 2);
  }
  std::vector<std::string> Keys() { return WalkView(dictionary.Keys()); }
  std::vector<int> Values() { return WalkView(dictionary.Values()); }

  Dictionary dictionary;
};

TEST_F(DeferredDictionaryTest, DuplicateKeysAreRefusedFreeAndDuringAWalk) {
  EXPECT_THROW_KIND_MSG(dictionary.Add("a", 5), ArgumentException, "The key 'a' already exists in this dictionary.");
  for (const std::string& key : dictionary.Keys().GetEnumerator()) {
    if (key != "a") continue;
    // The walk holds the dictionary, so "c" is a pending addition. The duplicate check has to look
    // at pending entries as well as settled ones, or the next Add would replace the 3.
    dictionary.Add("c", 3);
    EXPECT_THROW_KIND_MSG(dictionary.Add("c", 4), ArgumentException,
                          "The key 'c' already exists in this dictionary.");
    EXPECT_THROW(dictionary.Add("b", 4), ArgumentException);
  }
  EXPECT_EQ(dictionary["c"], 3);
  EXPECT_EQ(dictionary.Count(), 3);
}

TEST_F(DeferredDictionaryTest, RemoveThenAddDuringAWalkMapsToTheNewValue) {
  std::vector<std::string> seen;
  for (const std::string& key : dictionary.Keys().GetEnumerator()) {
    seen.push_back(key);
    if (key != "a") continue;
    // The entry is only marked for removal. To callers it is gone already, so a second Remove
    // finds nothing and lookups fail.
    EXPECT_TRUE(dictionary.Remove("b"));
    EXPECT_FALSE(dictionary.Remove("b"));
    EXPECT_FALSE(dictionary.ContainsKey("b"));
    int value = 0;
    EXPECT_FALSE(dictionary.TryGetValue("b", value));
    // Adding the key again withdraws the pending removal and stores the new value. The entry never
    // left its place, so the order is still "a", "b" after the walk.
    dictionary.Add("b", 20);
    EXPECT_TRUE(dictionary.TryGetValue("b", value));
    EXPECT_EQ(value, 20);
  }
  EXPECT_EQ(seen, std::vector<std::string>({"a", "b"}));  // the withdrawn removal is visited
  EXPECT_EQ(dictionary["b"], 20);
  EXPECT_EQ(Keys(), std::vector<std::string>({"a", "b"}));
}

TEST_F(DeferredDictionaryTest, QueriesAnswerForTheLogicalContentsWhileHeld) {
  dictionary.Acquire();
  dictionary.Add("c", 3);
  dictionary.Remove("a");
  // Two settled entries, plus the pending "c", minus the pending removal of "a", make 2.
  EXPECT_EQ(dictionary.Count(), 2);
  EXPECT_FALSE(dictionary.ContainsKey("a"));
  EXPECT_TRUE(dictionary.ContainsKey("c"));
  EXPECT_FALSE(dictionary.ContainsValue(1));
  EXPECT_TRUE(dictionary.ContainsValue(3));
  EXPECT_TRUE(dictionary.Contains({"c", 3}));
  EXPECT_FALSE(dictionary.Contains({"c", 4}));
  EXPECT_THROW_KIND_MSG((void)dictionary["a"], KeyNotFoundException, "Cannot find key a");
  EXPECT_TRUE(dictionary.Remove("c"));  // withdraws the addition
  EXPECT_FALSE(dictionary.ContainsKey("c"));
  // Removing "c" cancelled its addition and left no removal behind, so just the one for "a" still
  // counts: 2 - 1 = 1.
  EXPECT_EQ(dictionary.Count(), 1);
  dictionary.Release();
  EXPECT_EQ(Keys(), std::vector<std::string>({"b"}));
}

TEST_F(DeferredDictionaryTest, IndexerWriteMapsTheKeyHeldOrNot) {
  dictionary.Set("a", 10);  // free: keeps its place
  dictionary.Set("z", 26);
  EXPECT_EQ(Keys(), std::vector<std::string>({"a", "b", "z"}));
  dictionary.Acquire();
  dictionary.Set("b", 20);  // settled
  dictionary.Remove("z");
  dictionary.Set("z", 27);  // settled, pending removal
  dictionary.Set("n", 14);  // new
  dictionary.Set("n", 15);  // pending addition
  EXPECT_EQ(dictionary["b"], 20);
  EXPECT_EQ(dictionary["z"], 27);
  EXPECT_EQ(dictionary["n"], 15);
  // Setting "z" withdrew its removal, and the second write to "n" changed the pending addition
  // instead of making another: "a", "b", "z" and "n" make 4.
  EXPECT_EQ(dictionary.Count(), 4);
  dictionary.Release();
  // A key that was set again keeps its place, even after a pending removal; the new "n" goes to
  // the end when the hold is released.
  EXPECT_EQ(Keys(), std::vector<std::string>({"a", "b", "z", "n"}));
  EXPECT_EQ(Values(), std::vector<int>({10, 20, 27, 15}));
}

TEST_F(DeferredDictionaryTest, ViewsAreReadOnly) {
  auto keys = dictionary.Keys();
  auto values = dictionary.Values();
  EXPECT_TRUE(keys.IsReadOnly());
  EXPECT_THROW_KIND_MSG(keys.Add("x"), InvalidOperationException, "Cannot modify this key-collection");
  EXPECT_THROW_KIND_MSG(keys.Remove("a"), InvalidOperationException, "Cannot modify this key-collection");
  EXPECT_THROW_KIND_MSG(keys.Clear(), InvalidOperationException, "Cannot modify this key-collection");
  EXPECT_THROW_KIND_MSG(values.Add(1), InvalidOperationException, "Cannot modify this value-collection");
  EXPECT_THROW_KIND_MSG(values.Remove(1), InvalidOperationException, "Cannot modify this value-collection");
  EXPECT_THROW_KIND_MSG(values.Clear(), InvalidOperationException, "Cannot modify this value-collection");
  // The dictionary itself refuses to be walked; callers walk Keys() or Values() instead.
  EXPECT_THROW_KIND_MSG(dictionary.GetEnumerator(), InvalidOperationException,
                        "Don't call GetEnumerator() on a dictionary - it's not an optimal thing to do.");
  EXPECT_EQ(dictionary.Count(), 2);
}

TEST_F(DeferredDictionaryTest, AViewsListIsTakenWhenItIsMade) {
  dictionary.Acquire();
  dictionary.Add("c", 3);
  dictionary.Remove("a");
  auto keys = dictionary.Keys();
  auto values = dictionary.Values();
  // Pending additions first, then every settled key.
  EXPECT_EQ(keys.possibleElements(), std::vector<std::string>({"c", "a", "b"}));
  EXPECT_TRUE(keys.Contains("c"));
  EXPECT_FALSE(keys.Contains("a"));
  EXPECT_TRUE(values.Contains(3));
  EXPECT_FALSE(values.Contains(1));
  EXPECT_EQ(keys.Count(), 2);
  dictionary.Add("d", 4);  // after the view was made: not in its list
  // Bringing "a" back makes it visible again in the older key list. Its new value 11 is missing
  // from the older value list, and the 1 found there is skipped.
  dictionary.Add("a", 11);
  EXPECT_EQ(WalkView(std::move(keys)), std::vector<std::string>({"c", "a", "b"}));
  // The list holds the values as they were: 1 is no entry's value any more.
  EXPECT_EQ(WalkView(std::move(values)), std::vector<int>({3, 2}));
  dictionary.Release();
  // "a" kept its place because its removal was withdrawn, and "c" and "d" follow in the order they
  // were added.
  EXPECT_EQ(Keys(), std::vector<std::string>({"a", "b", "c", "d"}));
}

TEST_F(DeferredDictionaryTest, ANestedKeyWalkSeesTheOuterWalksPendingAdditions) {
  std::vector<std::string> inner;
  for (const std::string& key : dictionary.Keys().GetEnumerator()) {
    if (key != "a") continue;
    dictionary.Add("c", 3);
    dictionary.Remove("b");
    // The nested walk makes a new view, whose candidates are "c", "a" and "b". The pending removal
    // of "b" drops it, which leaves "c" and "a".
    for (const std::string& nested : dictionary.Keys().GetEnumerator()) inner.push_back(nested);
  }
  EXPECT_EQ(inner, std::vector<std::string>({"c", "a"}));
  EXPECT_EQ(Keys(), std::vector<std::string>({"a", "c"}));
}

TEST_F(DeferredDictionaryTest, AWalkOfValuesSkipsValuesNoLongerPresent) {
  dictionary.Add("c", 3);
  std::vector<int> seen;
  for (int value : dictionary.Values().GetEnumerator()) {
    seen.push_back(value);
    if (value == 1) {
      // The candidates were 1, 2 and 3. After these two changes neither 2 nor 3 is the value of an
      // entry, and 30 is not in the list, so the walk ends with 1 alone.
      dictionary.Remove("b");
      dictionary.Set("c", 30);
    }
  }
  EXPECT_EQ(seen, std::vector<int>({1}));
  EXPECT_EQ(Values(), std::vector<int>({1, 30}));
}

TEST_F(DeferredDictionaryTest, ClearAndReleaseRules) {
  // A release without a hold is refused, so the count cannot fall below zero.
  EXPECT_THROW_KIND_MSG(dictionary.Release(), InvalidOperationException, "More release calls than acquisitions.");
  auto keys = dictionary.Keys();
  keys.Acquire();  // a view holds its dictionary
  EXPECT_EQ(dictionary.referenceCount(), 1);
  // Clearing is refused during a hold instead of being deferred like additions and removals, so
  // callers have to release first.
  EXPECT_THROW_KIND_MSG(dictionary.Clear(), InvalidOperationException,
                        "Cannot clear a deferred list whilst it is being referenced.");
  keys.Release();
  dictionary.Clear();
  EXPECT_EQ(dictionary.Count(), 0);
  EXPECT_FALSE(dictionary.ContainsKey("a"));
}

TEST_F(DeferredDictionaryTest, AnExceptionInsideAWalkStillReleasesAndApplies) {
  EXPECT_THROW(
      {
        for (const std::string& key : dictionary.Keys().GetEnumerator()) {
          // When the exception leaves the loop, the enumerator is destroyed and gives up its hold.
          // That applies both pending changes: "a" goes and "c" is added behind "b".
          dictionary.Remove(key);
          dictionary.Add("c", 3);
          throw std::runtime_error("callback failed");
        }
      },
      std::runtime_error);
  EXPECT_EQ(dictionary.referenceCount(), 0);
  EXPECT_EQ(Keys(), std::vector<std::string>({"b", "c"}));
}

TEST_F(DeferredDictionaryTest, CopyToWritesTheLogicalEntries) {
  dictionary.Acquire();
  dictionary.Remove("a");
  dictionary.Add("c", 3);
  // The target must have its full size beforehand: 2 settled entries - 1 removed + 1 added = 2.
  // Pending additions are written before settled entries, so "c" comes first.
  std::vector<std::pair<std::string, int>> entries(2);
  dictionary.CopyTo(entries, 0);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"c", 3}, {"b", 2}}));
  std::vector<std::string> keys(3);
  // Writing starts at index 1, so slot 0 keeps its empty string.
  dictionary.Keys().CopyTo(keys, 1);
  EXPECT_EQ(keys, std::vector<std::string>({"", "c", "b"}));
  dictionary.Release();
}

// A framework object shows its simple type name inside messages.
struct Widget {
  // The key text in messages is this name in square brackets, as in "[Widget]".
  std::string_view SimpleTypeName() const { return "Widget"; }
};

TEST(DeferredDictionaryKeyTextTest, KeysAppearByTheirDebugText) {
  auto widget = std::make_shared<Widget>();
  DeferredDictionary<std::shared_ptr<Widget>, int> byObject;
  byObject.Add(widget, 1);
  // Shared pointers compare by the object they point to, so the same widget is a duplicate, while
  // the new Widget below is a different key although its text is the same.
  EXPECT_THROW_KIND_MSG(byObject.Add(widget, 2), ArgumentException,
                        "The key '[Widget]' already exists in this dictionary.");
  EXPECT_THROW_KIND_MSG((void)byObject[std::make_shared<Widget>()], KeyNotFoundException, "Cannot find key [Widget]");

  DeferredDictionary<int, std::string> byNumber;
  EXPECT_THROW_KIND_MSG((void)byNumber[42], KeyNotFoundException, "Cannot find key 42");
}

}  // namespace
}  // namespace tv::framework
