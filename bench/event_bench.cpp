// Event raise to 100 subscribers: time per subscriber call and heap
// allocations per raise (must be 0 once warm).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.hpp"
#include "platform/core/event.hpp"

namespace {

using tv::platform::Delegate;
using tv::platform::Event;

constexpr int kSubscribers = 100;

struct Counter {
  long total = 0;
  void Add(int v) { total += v; }
};

void ReportPerRaise(benchmark::State& state, std::size_t allocationsBefore) {
  const double raises = static_cast<double>(state.iterations());
  state.counters["allocs_per_raise"] =
      static_cast<double>(tv::bench::AllocationCount() - allocationsBefore) / raises;
  state.counters["per_subscriber"] = benchmark::Counter(raises * kSubscribers,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Subscribes one delegate per counter (made by `make`), then raises.
template <class Make>
void RaiseToSubscribers(benchmark::State& state, Make make) {
  std::vector<Counter> counters(kSubscribers);
  Event<int> event;
  for (auto& c : counters) event += make(c);
  event(1);  // warm
  const std::size_t before = tv::bench::AllocationCount();
  for (auto _ : state) {
    event(1);
    benchmark::ClobberMemory();
  }
  ReportPerRaise(state, before);
  benchmark::DoNotOptimize(counters.front().total);
}

void BM_EventRaiseMemberDelegates(benchmark::State& state) {
  RaiseToSubscribers(state, [](Counter& c) { return Delegate<void(int)>(&c, &Counter::Add); });
}
BENCHMARK(BM_EventRaiseMemberDelegates);

void BM_EventRaiseKeyedLambdas(benchmark::State& state) {
  RaiseToSubscribers(state, [](Counter& c) { return Delegate<void(int)>(&c, [&c](int v) { c.total += v; }); });
}
BENCHMARK(BM_EventRaiseKeyedLambdas);

}  // namespace
