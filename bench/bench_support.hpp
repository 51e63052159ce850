// What the benchmark programs share. They run one after another in one process,
// and each needs its own set of reflected types: registering a type twice
// aborts, and one benchmark's reset drops another's types. So each names its
// set here, and the registry is rebuilt only when the set changes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>

#include "platform/core/reflect/fwd.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace tv::bench {

using RegisterFunction = void (*)(platform::TypeRegistry&);

// Leaves exactly these registrations (plus core's and the engine's) in the registry.
void UseTypes(std::initializer_list<RegisterFunction> registrations);

// The authored resources: $TV_SOURCE_ROOT/resources, else the source tree's.
std::filesystem::path ResourcesFolder();

// Reports the heap allocations of the timed loop per iteration ("allocs/frame")
// and, with `items` done per iteration, the time per item (counter `itemCounter`).
void ReportFrames(benchmark::State& state, std::size_t allocations, double items = 0,
                  const char* itemCounter = "ns/item");

// The common frame benchmark: `warmFrames` untimed calls of `frame` (caches,
// pools and first-frame set-ups filled), then one call per iteration, counted
// as ReportFrames counts.
template <class Frame>
void RunFrames(benchmark::State& state, Frame&& frame, int warmFrames = 3, double items = 0,
               const char* itemCounter = "ns/item") {
  for (int i = 0; i < warmFrames; ++i) frame();
  const platform::testing::AllocationScope allocations;
  for (auto _ : state) frame();
  ReportFrames(state, allocations.count(), items, itemCounter);
}

// True when every populator of `populators` set itself up; otherwise the
// benchmark is skipped with an error.
template <class Populators>
bool AllSetUp(benchmark::State& state, const Populators& populators) {
  for (const auto* populator : populators) {
    if (!populator->WasSetup()) {
      state.SkipWithError("a populator did not set up");
      return false;
    }
  }
  return true;
}

}  // namespace tv::bench
