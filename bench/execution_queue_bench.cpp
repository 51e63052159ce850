// Main-thread queue: 1,000,000 items queued from 4 producer threads and drained
// by Process calls on the benchmark thread (items per second); and the frame
// cost with nothing or a warm batch queued (allocations per frame, must be 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "framework/execution/execution_queue.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

using tv::framework::ExecutionQueue;
using tv::framework::IExecutable;
using tv::framework::MakeExecutableAction;

constexpr int kProducers = 4;
constexpr long kItems = 1'000'000;
constexpr long kPerProducer = kItems / kProducers;

// `item(counter)` gives what a producer queues each time.
template <class MakeItem>
void DrainFromProducers(benchmark::State& state, MakeItem item) {
  ExecutionQueue queue;
  long ran = 0;
  for (auto _ : state) {
    ran = 0;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&queue, &ran, &item] {
        for (long i = 0; i < kPerProducer; ++i) queue.Enqueue(item(ran));
      });
    }
    while (ran < kItems) queue.Process();
    for (auto& t : producers) t.join();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  benchmark::DoNotOptimize(ran);
}

// What a worker does: one new action per result.
void BM_EnqueueExecution4Producers(benchmark::State& state) {
  DrainFromProducers(state, [](long& ran) { return MakeExecutableAction([&ran] { ++ran; }); });
}
BENCHMARK(BM_EnqueueExecution4Producers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The queue alone: every producer queues one shared item over and over.
void BM_EnqueueExecution4ProducersSharedItem(benchmark::State& state) {
  DrainFromProducers(state, [](long& ran) {
    thread_local std::shared_ptr<IExecutable> shared = MakeExecutableAction([&ran] { ++ran; });
    return shared;
  });
}
BENCHMARK(BM_EnqueueExecution4ProducersSharedItem)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessEmptyFrame(benchmark::State& state) {
  ExecutionQueue queue;
  queue.Process();
  const AllocationScope allocations;
  for (auto _ : state) queue.Process();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProcessEmptyFrame);

// 64 ready items per frame, queued and run: after the first frames the two
// buffers are big enough and nothing is allocated.
void BM_WarmBatchOf64(benchmark::State& state) {
  ExecutionQueue queue;
  long ran = 0;
  std::vector<std::shared_ptr<IExecutable>> items;
  for (int i = 0; i < 64; ++i) items.push_back(MakeExecutableAction([&ran] { ++ran; }));
  auto frame = [&] {
    for (const auto& item : items) queue.Enqueue(item);
    queue.Process();
  };
  frame();
  frame();
  const AllocationScope allocations;
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 64);
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_WarmBatchOf64);

}  // namespace
