// Event raise to 100 subscribers: time per subscriber call and heap
// allocations per raise (must be 0 once warm).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/event.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

using tv::platform::Delegate;
using tv::platform::Event;

constexpr int kSubscribers = 100;

struct Counter {
  long total = 0;
  void Add(int v) { total += v; }
};

void ReportPerRaise(benchmark::State& state, const AllocationScope& allocations) {
  const double raises = static_cast<double>(state.iterations());
  state.counters["allocs_per_raise"] =
      static_cast<double>(allocations.count()) / raises;
  // Inverted rate over single calls: 1,000 raises reach 100,000 subscribers, so 0.2 ms in total
  // comes to 2 ns each.
  state.counters["per_subscriber"] = benchmark::Counter(raises * kSubscribers,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Subscribes one delegate per counter (made by `make`), then raises.
template <class Make>
void RaiseToSubscribers(benchmark::State& state, Make make) {
  // Sized once and not grown afterwards, because the delegates hold the counters' addresses.
  // Declared before event, so it is also destroyed after it.
  std::vector<Counter> counters(kSubscribers);
  Event<int> event;
  for (auto& c : counters) event += make(c);
  event(1);  // warm
  const AllocationScope allocations;
  for (auto _ : state) {
    event(1);
    benchmark::ClobberMemory();
  }
  ReportPerRaise(state, allocations);
  // Keeps the accumulated sum observable after the loop.
  benchmark::DoNotOptimize(counters.front().total);
}

void BM_EventRaiseMemberDelegates(benchmark::State& state) {
  RaiseToSubscribers(state, [](Counter& c) { return Delegate<void(int)>(&c, &Counter::Add); });
}
BENCHMARK(BM_EventRaiseMemberDelegates);

void BM_EventRaiseKeyedLambdas(benchmark::State& state) {
  // The counter's address is the delegate's key, and the lambda captures the same counter by
  // reference. It does the same addition as Counter::Add, so the two benchmarks differ only in how
  // the delegate is made.
  RaiseToSubscribers(state, [](Counter& c) { return Delegate<void(int)>(&c, [&c](int v) { c.total += v; }); });
}
BENCHMARK(BM_EventRaiseKeyedLambdas);

}  // namespace
