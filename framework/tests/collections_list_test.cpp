/*
 * Exercises a list that allows duplicates and defers its changes while held: additions, removals
 * and insertions are recorded in order and applied when the last hold ends. A count per item is
 * kept up to date at once, so Contains, Count and the refusal of a surplus Remove do not wait for
 * the release. An insertion may carry a delegate that picks the index, which runs when the
 * operation is applied, and again for a walk started while held, since that walk works on a copy.
 * The last tests pin down what happens to items and errors when such a delegate throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/collections/deferred_list.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

template <class T>
std::vector<T> Walk(DeferredList<T>& list) {
  std::vector<T> seen;
  for (const T& item : list.GetEnumerator()) seen.push_back(item);
  return seen;
}

// Keeps the list sorted: the index of the first element not below the item.
int SortedIndex(const std::vector<int>& list, const int& item) {
  // The result may equal the size, which means append. For {1, 4}, item 3 gives 1 and item 9 gives
  // 2; an equal element stops the search, so a duplicate goes in front of it.
  int at = 0;
  while (at < static_cast<int>(list.size()) && list[static_cast<std::size_t>(at)] < item) ++at;
  return at;
}

TEST(DeferredListTest, DuplicatesAreCountedPerItem) {
  DeferredList<std::string> list;
  list.Acquire();
  list.Add("x");
  list.Add("x");
  // Takes back one of the two additions, so one "x" must still be counted and present after the
  // release.
  list.Remove("x");
  EXPECT_TRUE(list.Contains("x"));
  EXPECT_EQ(list.Count(), 1);
  list.Release();
  EXPECT_EQ(Walk(list), std::vector<std::string>({"x"}));
  list.Remove("x");
  EXPECT_FALSE(list.Contains("x"));
  EXPECT_EQ(list.Count(), 0);
}

TEST(DeferredListTest, RemovingAnItemTheListDoesNotHoldIsRefusedAndChangesNothing) {
  DeferredList<int> list;
  list.Add(1);
  EXPECT_THROW_KIND_MSG(list.Remove(2), InvalidOperationException,
                        "ReleaseReferenceCount() is call more times than AcquireReferenceCount().");
  list.Acquire();
  list.Remove(1);
  // The first pending removal has already brought the count of 1 down to zero, so the second is
  // refused here and not at the release.
  EXPECT_THROW(list.Remove(1), InvalidOperationException);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FindInsertionIndex(1), 0);  // just the one recorded removal
  list.Release();
  EXPECT_TRUE(Walk(list).empty());
}

TEST(DeferredListTest, InsertionDelegateRunsWhenAppliedOnTheListAsItThenStands) {
  DeferredList<int> list;
  for (int item : {1, 4}) list.Insert(item, SortedIndex);  // free: placed at once
  EXPECT_EQ(Walk(list), std::vector<int>({1, 4}));

  std::vector<std::vector<int>> seenByDelegate;
  auto recordingSorted = [&](const std::vector<int>& current, const int& item) {
    seenByDelegate.push_back(current);
    return SortedIndex(current, item);
  };
  list.Acquire();
  list.Add(0);  // appended first, so the sorted insertion below sees it
  list.Insert(3, recordingSorted);
  // By now the list is {1, 3, 4, 0}, so this delegate returns 4 + 5 = 9. An index past the end
  // places the item last.
  list.Insert(9, [](const std::vector<int>& current, const int&) { return static_cast<int>(current.size()) + 5; });
  EXPECT_TRUE(seenByDelegate.empty());
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(list.Contains(3));
  // A walk while held applies the operations to a copy.
  EXPECT_EQ(Walk(list), std::vector<int>({1, 3, 4, 0, 9}));
  list.Release();
  EXPECT_EQ(Walk(list), std::vector<int>({1, 3, 4, 0, 9}));
  // One call came from the walk over the copy and one from the release. Contains and Count did not
  // run the delegate, so a delegate must tolerate more than one call for the same insertion.
  ASSERT_EQ(seenByDelegate.size(), 2u);
  EXPECT_EQ(seenByDelegate[1], std::vector<int>({1, 4, 0}));  // after the earlier append
}

TEST(DeferredListTest, InsertAtAnIndexOnlyWhileFree) {
  DeferredList<int> list;
  list.Add(1);
  list.Add(3);
  // The index comes first and the item second: {1, 3} becomes {1, 2, 3}. The next call uses index
  // 3, equal to the size, which is accepted as an append.
  list.Insert(1, 2);
  list.Insert(3, 4);
  EXPECT_EQ(Walk(list), std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(list.Count(), 4);
  EXPECT_THROW_KIND_MSG(list.Insert(9, 5), ArgumentOutOfRangeException,
                        "Index must be within the bounds of the List. (Parameter 'index')");
  EXPECT_FALSE(list.Contains(5));
  for (int item : list.GetEnumerator()) {
    (void)item;
    // The loop itself holds the list, so a plain index is refused on each step, whereas an
    // insertion with a delegate would be recorded for later.
    EXPECT_THROW_KIND_MSG(list.Insert(0, 7), InvalidOperationException,
                          "Cannot insert an item when the list has already been acquired elsewhere.");
  }
  EXPECT_EQ(list.Count(), 4);
}

TEST(DeferredListTest, PendingOperationsCanBeFoundAndWithdrawn) {
  DeferredList<int> list;
  list.Acquire();
  list.Add(5);
  list.Add(6);
  list.Add(5);
  EXPECT_EQ(list.FindInsertionIndex(6), 1);
  EXPECT_EQ(list.FindInsertionIndex(7), -1);
  EXPECT_TRUE(list.InsertionListContains(5));
  // Takes out the first match only, so the pending items go from 5, 6, 5 to 6, 5.
  EXPECT_TRUE(list.RemoveFromInsertionList(5));
  EXPECT_EQ(list.FindInsertionIndex(5), 1);  // the second 5 is now the first
  EXPECT_FALSE(list.RemoveFromInsertionList(7));
  EXPECT_EQ(list.Count(), 3);  // counts are untouched
  list.Release();
  EXPECT_EQ(Walk(list), std::vector<int>({6, 5}));
}

TEST(DeferredListTest, ClearOnAFreeListResetsTheCount) {
  DeferredList<int> list;
  list.Add(1);
  list.Add(1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Contains(1));
  // Clear has to drop the counts per item too; with the two earlier additions of 1 still counted,
  // this removal would be accepted.
  EXPECT_THROW(list.Remove(1), InvalidOperationException);
}

TEST(DeferredListTest, AFailingDelegateStillPlacesItsItemAndTheErrorFollowsTheRelease) {
  DeferredList<int> list;
  list.Add(1);
  auto failing = [](const std::vector<int>&, const int&) -> int { throw std::runtime_error("no index"); };
  auto negative = [](const std::vector<int>&, const int&) { return -1; };
  {
    // The enumerator is kept in a variable so that the end of its hold can be triggered inside the
    // expectation below.
    auto walk = list.GetEnumerator();
    list.Insert(2, failing);
    // A negative index also puts the item at the end. One failing insertion does not stop the
    // later ones: 2, 3 and 4 are all placed after 1.
    list.Insert(3, negative);
    list.Add(4);
    // The error of the first failing insertion reaches whoever ends the last hold.
    EXPECT_THROW(walk.Dispose(), std::runtime_error);
  }
  EXPECT_EQ(list.referenceCount(), 0);
  EXPECT_EQ(Walk(list), std::vector<int>({1, 2, 3, 4}));

  // Ending a walk by its scope raises the failure too.
  auto endWalkAfterFailingInsert = [&] {
    // The release happens when the loop's enumerator is destroyed, so the delegate's error leaves
    // from there, after 5 has been placed.
    for (int item : list.GetEnumerator())
      if (item == 1) list.Insert(5, failing);
  };
  EXPECT_THROW(endWalkAfterFailingInsert(), std::runtime_error);
  // While another exception leaves the walk, that one wins.
  auto throwInsideWalk = [&] {
    for (int item : list.GetEnumerator()) {
      // The throw below ends the loop on its first step, so this records a second 1 and nothing
      // else. It is still applied while the exception unwinds, which explains the final count of 6
      // and the 1 at the end.
      list.Insert(item, failing);
      throw std::logic_error("callback failed");
    }
  };
  EXPECT_THROW(throwInsideWalk(), std::logic_error);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(Walk(list), std::vector<int>({1, 2, 3, 4, 5, 1}));
  // A failing delegate on a free list changes nothing.
  EXPECT_THROW(list.Insert(8, failing), std::runtime_error);
  EXPECT_FALSE(list.Contains(8));
}

}  // namespace
}  // namespace tv::framework
