/*
 * Shared helpers for the benchmark programs: a cached rebuild of the reflected type registry, the
 * lookup of the resources folder, and per-frame counters computed once the timing loop has
 * finished.
 */
#include "bench/bench_support.hpp"

#include <cstdlib>
#include <vector>

#include "platform/core/reflect/reflect.hpp"

namespace tv::bench {

void UseTypes(std::initializer_list<RegisterFunction> registrations) {
  static std::vector<RegisterFunction> current;
  static bool registered = false;
  // Compared element by element, so the same functions in another order also cause a rebuild.
  if (registered && std::vector<RegisterFunction>(registrations) == current) return;
  auto& registry = platform::TypeRegistry::Instance();
  registry.ResetForTests();
  for (RegisterFunction registration : registrations) registration(registry);
  current.assign(registrations);
  registered = true;
}

std::filesystem::path ResourcesFolder() {
  if (const char* root = std::getenv("TV_SOURCE_ROOT")) return std::filesystem::path(root) / "resources";
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "resources";
}

void ReportFrames(benchmark::State& state, std::size_t allocations, double items, const char* itemCounter) {
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0) return;
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / iterations);
  // Elapsed seconds divided by this value give nanoseconds per item: 1,000 frames of 1,000 items
  // in 2 ms give 0.002 / 0.001 = 2.
  if (items > 0)
    state.counters[itemCounter] =
        benchmark::Counter(iterations * items * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace tv::bench
