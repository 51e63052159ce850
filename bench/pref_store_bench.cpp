/*
 * Measures the preference store in two ways: single sets into a store that already holds its keys,
 * and whole saves after every key has changed. Both work on the same 1,000 generated keys. The set
 * benchmark counts allocations, while the save benchmark keeps the sets out of its timing and runs
 * once in memory and once against a temporary directory.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/pref_store.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

using tv::platform::PrefStore;
using tv::platform::PrefStoreConfig;

std::vector<std::string> MakeKeys(int count) {
  std::vector<std::string> keys;
  for (int n = 0; n < count; ++n) keys.push_back("IdleGameManager_Value" + std::to_string(n));
  return keys;
}

// Sets of all three kinds over 1,000 keys, saved now and then as the game would.
void BM_PrefStoreSetInMemory(benchmark::State& state) {
  PrefStore store;
  const auto keys = MakeKeys(1000);
  const std::string text = "a short text value";
  std::size_t n = 0;
  // Creates every key up front, so the timed sets replace existing entries and do not grow the
  // store.
  for (const auto& key : keys) store.SetInt(key, 0);
  store.Save();
  const AllocationScope allocations;
  for (auto _ : state) {
    const std::string& key = keys[n % keys.size()];
    // As 1,000 is not a multiple of 3, a key changes kind on each pass: key 0 gets an int at n =
    // 0, a float at n = 1000 and a string at n = 2000.
    switch (n % 3) {
      case 0: store.SetInt(key, static_cast<std::int32_t>(n)); break;
      case 1: store.SetFloat(key, static_cast<float>(n) * 0.5f); break;
      default: store.SetString(key, text); break;
    }
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/set"] = benchmark::Counter(
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PrefStoreSetInMemory);

// One Save() of 1,000 dirty keys; argument 1 writes a real file (with its fsync), 0 stays in memory.
void BM_PrefStoreSave1000Dirty(benchmark::State& state) {
  const bool onDisk = state.range(0) != 0;
  // The process id keeps simultaneous runs out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("tv_pref_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  {
    // The inner scope destroys the store before its directory is removed.
    PrefStore store(PrefStoreConfig{.dataDir = onDisk ? dir : std::filesystem::path(), .autosaveDelay = 0.0, .onError = {}});
    const auto keys = MakeKeys(1000);
    std::int32_t round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      // A new number each round makes every set a real change, so Save() has all 1,000 keys to
      // write.
      ++round;
      for (const auto& key : keys) store.SetInt(key, round);
      state.ResumeTiming();
      if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefStoreSave1000Dirty)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
