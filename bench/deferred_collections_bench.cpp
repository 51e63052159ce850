// Walking a deferred set of callback keys, as the frame loop does each frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/collections/deferred_hash_set.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

constexpr int kCallbacks = 10000;

struct CallbackKey {
  std::uintptr_t target;
  int method;
  bool operator==(const CallbackKey&) const = default;
};
struct CallbackKeyHash {
  std::size_t operator()(const CallbackKey& key) const noexcept {
    // Targets are multiples of 64, leaving the low six bits clear, and method is 0 to 2. Where
    // std::hash returns the integer itself, the XOR gives distinct keys distinct hashes, such as
    // 320 ^ 2 = 322 for i = 5.
    return std::hash<std::uintptr_t>{}(key.target) ^ static_cast<std::size_t>(key.method);
  }
};

using CallbackSet = tv::framework::DeferredHashSet<CallbackKey, CallbackKeyHash>;

void Fill(CallbackSet& set) {
  // The target alone differs for each i, so no Add meets a duplicate and an empty set ends with
  // kCallbacks keys.
  for (int i = 0; i < kCallbacks; ++i) set.Add({static_cast<std::uintptr_t>(i) * 64u, i % 3});
}

void BM_DeferredHashSetWalk(benchmark::State& state) {
  CallbackSet set;
  Fill(set);
  for (const auto& key : set.GetEnumerator()) benchmark::DoNotOptimize(key);  // warm
  const AllocationScope allocations;
  for (auto _ : state) {
    for (const auto& key : set.GetEnumerator()) benchmark::DoNotOptimize(key);
  }
  state.counters["allocs/walk"] = benchmark::Counter(
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations()));
  // Inverted rate, elapsed time over keys walked: 10 walks in 1 ms cover 100,000 keys, or 10 ns
  // each.
  state.counters["ns/item"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallbacks,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeferredHashSetWalk);

// One item in a hundred leaves and comes back during each walk.
void BM_DeferredHashSetWalkWithChanges(benchmark::State& state) {
  CallbackSet set;
  Fill(set);
  for (auto _ : state) {
    // Restarts with each walk, so the changes fall on the 100th, 200th and later hundredth keys; a
    // walk that sees 10,000 keys makes 100 remove-and-add pairs.
    int seen = 0;
    for (const auto& key : set.GetEnumerator()) {
      if (++seen % 100 == 0) {
        set.Remove(key);
        set.Add(key);
      }
      benchmark::DoNotOptimize(key);
    }
  }
  state.counters["ns/item"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallbacks,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeferredHashSetWalkWithChanges);

}  // namespace
