// An unchanged walk allocates nothing once warm: the snapshot reuses the
// buffer its collection keeps, and only a nested walk builds its own.
#include <gtest/gtest.h>

#include <cstddef>

#include "bench/alloc_counter.hpp"
#include "framework/collections/deferred_dictionary.hpp"
#include "framework/collections/deferred_hash_set.hpp"
#include "framework/collections/deferred_list.hpp"

namespace {

// Allocations made while it lives (the program's operator new counts them).
class AllocationCount {
 public:
  std::size_t value() const { return tv::bench::AllocationCount() - start_; }

 private:
  std::size_t start_ = tv::bench::AllocationCount();
};

}  // namespace

namespace tv::framework {
namespace {

constexpr int kItems = 10000;

// Walks the collection `collection.GetEnumerator()` gives; returns the sum of the items.
template <class TWalkable>
long long SumOfWalk(TWalkable&& walkable) {
  long long sum = 0;
  for (const auto& item : walkable.GetEnumerator()) sum += item;
  return sum;
}

TEST(DeferredAllocationTest, AnUnchangedSetWalkAllocatesNothingOnceWarm) {
  DeferredHashSet<int> set;
  for (int i = 0; i < kItems; ++i) set.Add(i);
  const long long expected = SumOfWalk(set);  // warms the snapshot buffer
  AllocationCount count;
  EXPECT_EQ(SumOfWalk(set), expected);
  EXPECT_EQ(SumOfWalk(set), expected);
  EXPECT_EQ(count.value(), 0u);
}

TEST(DeferredAllocationTest, AnUnchangedListWalkAllocatesNothingOnceWarm) {
  DeferredList<int> list;
  for (int i = 0; i < kItems; ++i) list.Add(i);
  const long long expected = SumOfWalk(list);
  AllocationCount count;
  EXPECT_EQ(SumOfWalk(list), expected);
  EXPECT_EQ(count.value(), 0u);
}

TEST(DeferredAllocationTest, AnUnchangedDictionaryViewWalkAllocatesNothingOnceWarm) {
  DeferredDictionary<int, int> dictionary;
  for (int i = 0; i < kItems; ++i) dictionary.Add(i, 2 * i);
  const long long keys = SumOfWalk(dictionary.Keys());
  const long long values = SumOfWalk(dictionary.Values());
  AllocationCount count;
  EXPECT_EQ(SumOfWalk(dictionary.Keys()), keys);
  EXPECT_EQ(SumOfWalk(dictionary.Values()), values);
  EXPECT_EQ(count.value(), 0u);
}

TEST(DeferredAllocationTest, ANestedWalkOwnsItsSnapshotAndTheOuterBufferStaysWarm) {
  DeferredHashSet<int> set;
  for (int i = 0; i < 100; ++i) set.Add(i);
  SumOfWalk(set);
  std::size_t nestedAllocations = 0;
  {
    AllocationCount count;
    for (int item : set.GetEnumerator()) {
      if (item != 0) continue;
      EXPECT_TRUE(set.snapshotBufferLent());
      SumOfWalk(set);
      nestedAllocations = count.value();
    }
  }
  EXPECT_GT(nestedAllocations, 0u);
  EXPECT_FALSE(set.snapshotBufferLent());
  AllocationCount count;
  SumOfWalk(set);
  EXPECT_EQ(count.value(), 0u);
}

}  // namespace
}  // namespace tv::framework
