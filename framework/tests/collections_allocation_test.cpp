// An unchanged walk allocates nothing once warm: the snapshot reuses the
// buffer its collection keeps, and only a nested walk builds its own.
#include <gtest/gtest.h>

#include <cstddef>

#include "framework/collections/deferred_dictionary.hpp"
#include "framework/collections/deferred_hash_set.hpp"
#include "framework/collections/deferred_list.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace tv::framework {
namespace {

using platform::testing::AllocationScope;

// Large enough that copying the items into a fresh buffer would have to go to the heap and be
// counted.
constexpr int kItems = 10000;

// Walks the collection `collection.GetEnumerator()` gives; returns the sum of the items.
template <class TWalkable>
long long SumOfWalk(TWalkable&& walkable) {
  long long sum = 0;
  // The enumerator lives until the loop ends, so the snapshot buffer is in use for the whole walk
  // and goes back to the collection afterwards.
  for (const auto& item : walkable.GetEnumerator()) sum += item;
  return sum;
}

TEST(DeferredAllocationTest, AnUnchangedSetWalkAllocatesNothingOnceWarm) {
  DeferredHashSet<int> set;
  for (int i = 0; i < kItems; ++i) set.Add(i);
  const long long expected = SumOfWalk(set);  // warms the snapshot buffer
  // Counting starts here, after the first walk has grown the buffer; declared any earlier, it
  // would include that growth.
  AllocationScope count;
  EXPECT_EQ(SumOfWalk(set), expected);
  EXPECT_EQ(SumOfWalk(set), expected);
  EXPECT_EQ(count.count(), 0u);
}

TEST(DeferredAllocationTest, AnUnchangedListWalkAllocatesNothingOnceWarm) {
  DeferredList<int> list;
  for (int i = 0; i < kItems; ++i) list.Add(i);
  const long long expected = SumOfWalk(list);
  AllocationScope count;
  EXPECT_EQ(SumOfWalk(list), expected);
  EXPECT_EQ(count.count(), 0u);
}

TEST(DeferredAllocationTest, AnUnchangedDictionaryViewWalkAllocatesNothingOnceWarm) {
  DeferredDictionary<int, int> dictionary;
  for (int i = 0; i < kItems; ++i) dictionary.Add(i, 2 * i);
  // Keys and values are each walked once before the count begins. The counted walks make new view
  // objects, so building a view has to be free of allocations as well.
  const long long keys = SumOfWalk(dictionary.Keys());
  const long long values = SumOfWalk(dictionary.Values());
  AllocationScope count;
  EXPECT_EQ(SumOfWalk(dictionary.Keys()), keys);
  EXPECT_EQ(SumOfWalk(dictionary.Values()), values);
  EXPECT_EQ(count.count(), 0u);
}

TEST(DeferredAllocationTest, ANestedWalkOwnsItsSnapshotAndTheOuterBufferStaysWarm) {
  DeferredHashSet<int> set;
  for (int i = 0; i < 100; ++i) set.Add(i);
  SumOfWalk(set);
  std::size_t nestedAllocations = 0;
  {
    AllocationScope count;
    for (int item : set.GetEnumerator()) {
      // Item 0 is in the set exactly once, so the nested walk runs a single time.
      if (item != 0) continue;
      // The outer walk has the collection's buffer at this point, so the nested one cannot reuse
      // it and must allocate its own.
      EXPECT_TRUE(set.snapshotBufferLent());
      SumOfWalk(set);
      // Read right after the nested walk. The outer walk started warm, so what has been counted so
      // far belongs to the nested one.
      nestedAllocations = count.count();
    }
  }
  EXPECT_GT(nestedAllocations, 0u);
  EXPECT_FALSE(set.snapshotBufferLent());
  AllocationScope count;
  // The outer buffer came back at its full size, so the nested walk has not cost the next one its
  // warm start.
  SumOfWalk(set);
  EXPECT_EQ(count.count(), 0u);
}

}  // namespace
}  // namespace tv::framework
