/*
 * Exercises a set whose changes settle at once while it is free and stay pending while a hold is
 * on it, whether from Acquire or from a walk. Add, Remove, Contains and Count already answer as if
 * the pending changes were applied, and the last Release moves them into the settled store. The
 * Walk helper reads the contents through the enumerator, so the tests can compare the order as
 * well as the membership.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "framework/collections/deferred_hash_set.hpp"

namespace tv::framework {
namespace {

template <class T, class H, class E>
std::vector<T> Walk(DeferredHashSet<T, H, E>& set) {
  std::vector<T> seen;
  for (const auto& item : set.GetEnumerator()) seen.push_back(item);
  return seen;
}

TEST(DeferredHashSetTest, AddAndRemoveAnswerByWhatIsSettledAndPending) {
  DeferredHashSet<int> set;
  EXPECT_TRUE(set.Add(1));   // free: settled at once
  EXPECT_FALSE(set.Add(1));
  set.Add(2);
  set.Acquire();
  struct Step {
    bool add;
    int item;
    bool expected;
    int count;
    const char* what;
  };
  const Step steps[] = {
      {true, 3, true, 3, "new item becomes a pending addition"},
      {true, 3, false, 3, "pending addition added again"},
      {true, 1, false, 3, "settled item added again"},
      {false, 1, true, 2, "settled item becomes a pending removal"},
      {false, 1, false, 2, "pending removal removed again"},
      {true, 1, true, 3, "adding a pending removal withdraws it"},
      {false, 3, true, 2, "removing a pending addition withdraws it"},
      {false, 3, false, 2, "withdrawn addition removed again"},
      {false, 7, false, 2, "unknown item"},
  };
  // The rows run in order and each starts from the state the previous one left, so they cannot be
  // reordered. The counts run from 2 settled items: adding 3 gives 3, removing 1 gives 2, adding 1
  // back gives 3, removing 3 gives 2.
  for (const Step& step : steps) {
    EXPECT_EQ(step.add ? set.Add(step.item) : set.Remove(step.item), step.expected) << step.what;
    EXPECT_EQ(set.Count(), step.count) << step.what;
  }
  EXPECT_TRUE(set.Contains(1));
  EXPECT_FALSE(set.Contains(3));
  set.Release();
  EXPECT_EQ(Walk(set), std::vector<int>({1, 2}));
}

TEST(DeferredHashSetTest, WalksInInsertionOrderAndAReAddedItemGoesLast) {
  DeferredHashSet<std::string> set;
  for (const char* name : {"d", "a", "c", "b"}) set.Add(name);
  EXPECT_EQ(Walk(set), std::vector<std::string>({"d", "a", "c", "b"}));
  set.Remove("a");
  // The set is free, so "a" has really left the store and comes back as a new last item. While
  // held, a re-added item only withdraws its pending removal and keeps its place, as item 1 does
  // in the test above.
  set.Add("a");
  EXPECT_EQ(Walk(set), std::vector<std::string>({"d", "c", "b", "a"}));

  // Many removals squeeze the store without disturbing the order.
  DeferredHashSet<int> many;
  for (int i = 0; i < 100; ++i) many.Add(i);
  for (int i = 0; i < 100; i += 3) many.Remove(i);
  for (int i = 100; i < 110; ++i) many.Add(i);
  // The loop from 0 to 99 in steps of 3 removes 34 items, so 66 of the first hundred stay and the
  // ten late additions make 76.
  std::vector<int> expected;
  for (int i = 0; i < 110; ++i)
    if (i >= 100 || i % 3 != 0) expected.push_back(i);
  EXPECT_EQ(Walk(many), expected);
  EXPECT_EQ(many.Count(), static_cast<int>(expected.size()));
}

TEST(DeferredHashSetTest, PendingAdditionsComeFirstInAWalkStartedWhileHeld) {
  DeferredHashSet<int> set;
  set.Add(1);
  set.Add(2);
  set.Acquire();
  set.Add(3);
  set.Remove(1);
  // The pending 3 is visited first, then the settled 2, while 1 is skipped as a pending removal.
  // Release appends 3 to the store, which turns the order round.
  EXPECT_EQ(Walk(set), std::vector<int>({3, 2}));
  set.Release();
  EXPECT_EQ(Walk(set), std::vector<int>({2, 3}));
}

// A callback key: equal when bound to the same object and the same method.
struct Binding {
  const void* target;
  int method;
  int payload;  // not part of the identity
};
struct BindingHash {
  // Must use just the fields that SameBinding compares. If payload entered the hash, two equal
  // bindings could hash differently and the duplicate would go unnoticed.
  std::size_t operator()(const Binding& b) const noexcept {
    return std::hash<const void*>{}(b.target) * 31u + static_cast<std::size_t>(b.method);
  }
};
struct SameBinding {
  bool operator()(const Binding& a, const Binding& b) const noexcept {
    return a.target == b.target && a.method == b.method;
  }
};

TEST(DeferredHashSetTest, EqualityAndHashCanBeGiven) {
  DeferredHashSet<Binding, BindingHash, SameBinding> set;
  int objectA = 0;
  int objectB = 0;
  EXPECT_TRUE(set.Add({&objectA, 1, 10}));
  EXPECT_FALSE(set.Add({&objectA, 1, 20}));
  EXPECT_TRUE(set.Add({&objectA, 2, 10}));
  EXPECT_TRUE(set.Add({&objectB, 1, 10}));
  // Payload 99 was never added; the match on target and method alone removes the first entry,
  // leaving two of the three.
  EXPECT_TRUE(set.Remove({&objectA, 1, 99}));
  EXPECT_EQ(set.Count(), 2);
}

}  // namespace
}  // namespace tv::framework
