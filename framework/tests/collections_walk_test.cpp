// Behaviour common to the walkable deferred collections, checked through their
// shared interface for the set and the list alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "framework/collections/deferred_hash_set.hpp"
#include "framework/collections/deferred_list.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

template <class TCollection>
class DeferredWalkTest : public ::testing::Test {
 protected:
  // Through the interface, so both collections answer the same calls.
  IDeferredCollection<int>& collection() { return concrete_; }

  void Fill(std::initializer_list<int> items) {
    for (int item : items) collection().Add(item);
  }

  // Holds the collection for the length of the loop and lets go at the end. If nothing else holds
  // it, changes made during a walk are settled by the time the walk is over.
  std::vector<int> Walk() {
    std::vector<int> seen;
    for (int item : collection().GetEnumerator()) seen.push_back(item);
    return seen;
  }

  TCollection concrete_;
};

using Collections = ::testing::Types<DeferredHashSet<int>, DeferredList<int>>;
// Each test below is built once per listed type with a fixture of its own. The fixture is a
// dependent base there, which is why its members are reached through this->.
TYPED_TEST_SUITE(DeferredWalkTest, Collections);

TYPED_TEST(DeferredWalkTest, RemovingTheNextAndAddingDuringAWalkApplyAfterIt) {
  auto& c = this->collection();
  this->Fill({1, 2});
  std::vector<int> seen;
  for (int item : c.GetEnumerator()) {
    seen.push_back(item);
    if (item == 1) {
      // Item 2 is skipped although the walk had not reached it, and the pending 3 is not visited
      // by the walk already under way. The count is 2 - 1 + 1 = 2 at once, before anything
      // settles.
      c.Remove(2);
      c.Add(3);
      EXPECT_FALSE(c.Contains(2));
      EXPECT_TRUE(c.Contains(3));
      EXPECT_EQ(c.Count(), 2);
      EXPECT_EQ(c.referenceCount(), 1);
    }
  }
  EXPECT_EQ(seen, std::vector<int>({1}));
  EXPECT_EQ(c.referenceCount(), 0);
  EXPECT_EQ(this->Walk(), std::vector<int>({1, 3}));
}

TYPED_TEST(DeferredWalkTest, AnItemAddedAndRemovedDuringAWalkIsNeverVisited) {
  auto& c = this->collection();
  this->Fill({1, 2});
  std::vector<int> seen;
  for (int item : c.GetEnumerator()) {
    seen.push_back(item);
    if (item == 1) {
      c.Add(9);
      EXPECT_EQ(c.Count(), 3);
      // Cancels the addition before the walk ends, so the count goes 2, 3, 2 and the release
      // leaves no trace of 9.
      c.Remove(9);
      EXPECT_EQ(c.Count(), 2);
    }
  }
  EXPECT_EQ(seen, std::vector<int>({1, 2}));
  EXPECT_FALSE(c.Contains(9));
  EXPECT_EQ(this->Walk(), std::vector<int>({1, 2}));
}

TYPED_TEST(DeferredWalkTest, RemovingAnItemAlreadyPassedLetsTheWalkContinue) {
  auto& c = this->collection();
  this->Fill({1, 2, 3});
  std::vector<int> seen;
  for (int item : c.GetEnumerator()) {
    seen.push_back(item);
    // Item 1 lies behind the walk's position. Taking it out of the store at once could shift the
    // rest and make the walk miss 3; the change waits, so 3 is still visited.
    if (item == 2) c.Remove(1);
  }
  EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
  EXPECT_EQ(this->Walk(), std::vector<int>({2, 3}));
}

TYPED_TEST(DeferredWalkTest, ANestedWalkSeesTheOuterWalksPendingChanges) {
  auto& c = this->collection();
  this->Fill({1, 2});
  std::vector<int> inner;
  for (int item : c.GetEnumerator()) {
    if (item != 1) continue;
    c.Add(3);
    c.Remove(2);
    for (int nested : c.GetEnumerator()) inner.push_back(nested);
    EXPECT_EQ(c.referenceCount(), 1);  // the inner release applies nothing
    EXPECT_TRUE(c.Contains(3));
  }
  // The set visits pending additions first and gives 3, 1, while the list applies its operations
  // in order and gives 1, 3. Sorting lets one expectation serve both.
  std::sort(inner.begin(), inner.end());
  EXPECT_EQ(inner, std::vector<int>({1, 3}));
  EXPECT_EQ(this->Walk().size(), 2u);
  EXPECT_TRUE(c.Contains(1) && c.Contains(3) && !c.Contains(2));
}

TYPED_TEST(DeferredWalkTest, AnExceptionInsideAWalkStillReleasesAndApplies) {
  auto& c = this->collection();
  this->Fill({1, 2, 3});
  std::vector<int> seen;
  EXPECT_THROW(
      {
        for (int item : c.GetEnumerator()) {
          seen.push_back(item);
          // These changes are recorded before the throw, on the single step that runs. Destroying
          // the enumerator during unwinding ends the hold and applies them, so {1, 2, 3} becomes
          // {1, 2, 4}.
          c.Remove(3);
          c.Add(4);
          throw std::runtime_error("callback failed");
        }
      },
      std::runtime_error);
  EXPECT_EQ(seen, std::vector<int>({1}));
  EXPECT_EQ(c.referenceCount(), 0);
  EXPECT_EQ(this->Walk(), std::vector<int>({1, 2, 4}));
}

TYPED_TEST(DeferredWalkTest, MoreReleasesThanAcquisitionsAreRefused) {
  auto& c = this->collection();
  EXPECT_THROW_KIND_MSG(c.Release(), InvalidOperationException, "More release calls than acquisitions.");
  // A refused release must not push the count to -1, or the next Acquire would bring it to 0 and
  // the collection would count as free while held.
  EXPECT_EQ(c.referenceCount(), 0);

  c.Acquire();
  c.Acquire();
  c.Add(5);
  // One of two holds ends, so 5 stays pending; it settles at the second release.
  c.Release();
  EXPECT_EQ(c.referenceCount(), 1);
  EXPECT_EQ(this->Walk(), std::vector<int>({5}));  // a walk while held sees the logical contents
  c.Release();
  EXPECT_THROW_KIND_MSG(c.Release(), InvalidOperationException, "More release calls than acquisitions.");
  EXPECT_EQ(c.referenceCount(), 0);
  EXPECT_TRUE(c.Contains(5));
}

TYPED_TEST(DeferredWalkTest, ClearIsRefusedWhileHeldAndEmptiesEverythingWhenFree) {
  auto& c = this->collection();
  this->Fill({1, 2});
  for (int item : c.GetEnumerator()) {
    // The refused Clear must leave pending changes alone: the addition of 3 survives both
    // refusals, giving a count of 3 after the loop.
    if (item == 1) c.Add(3);
    EXPECT_THROW_KIND_MSG(c.Clear(), InvalidOperationException,
                          "Cannot clear a deferred list whilst it is being referenced.");
  }
  EXPECT_EQ(c.Count(), 3);
  c.Acquire();
  c.Add(4);  // pending when the clear below is refused, applied at release
  EXPECT_THROW(c.Clear(), InvalidOperationException);
  c.Release();
  EXPECT_EQ(c.Count(), 4);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_TRUE(this->Walk().empty());
}

TYPED_TEST(DeferredWalkTest, EnumeratorProtocol) {
  auto& c = this->collection();
  this->Fill({1, 2});
  auto walk = c.GetEnumerator();
  // A new enumerator stands before the first item, so MoveNext has to succeed once before Current
  // may be read. A range-based for loop takes care of that step.
  EXPECT_THROW_KIND_MSG(walk.Current(), InvalidOperationException,
                        "Enumeration has either not started or has already finished.");
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), 1);
  // Goes back to before the first item, so the walk yields 1 again. The hold taken by the
  // enumerator is kept.
  walk.Reset();
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), 1);
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_FALSE(walk.MoveNext());
  // Running off the end does not release the collection; disposal does. Code that steps an
  // enumerator by hand must therefore dispose of it, or let it go out of scope, before changes can
  // settle.
  EXPECT_EQ(c.referenceCount(), 1);
  walk.Dispose();
  walk.Dispose();  // a second disposal releases nothing
  EXPECT_EQ(c.referenceCount(), 0);
  // Moving a disposed walk answers false and does not throw.
  EXPECT_FALSE(walk.MoveNext());
}

TYPED_TEST(DeferredWalkTest, CopyToWritesTheLogicalContents) {
  auto& c = this->collection();
  this->Fill({1, 2});
  c.Acquire();
  c.Remove(1);
  c.Add(3);
  // Four slots for the two logical items 2 and 3, copied from index 1, so the zeros at both ends
  // show that nothing was written outside the range.
  std::vector<int> array(4, 0);
  c.CopyTo(array, 1);
  // The two collections copy pending and settled items in different orders, so only the written
  // part is sorted.
  std::sort(array.begin() + 1, array.begin() + 3);
  EXPECT_EQ(array, std::vector<int>({0, 2, 3, 0}));
  // From index 3 one slot is left for two items. A negative index is reported as a different kind
  // of error.
  EXPECT_THROW_KIND_MSG(
      c.CopyTo(array, 3), ArgumentException,
      "Destination array is not long enough to copy all the items in the collection. Check array index and length.");
  EXPECT_THROW(c.CopyTo(array, -1), ArgumentOutOfRangeException);
  c.Release();
}

}  // namespace
}  // namespace tv::framework
