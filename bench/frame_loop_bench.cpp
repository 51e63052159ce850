// The frame loop's costs: one pass of an update collection, with and without
// registrations changing during it, and deferred one-shot actions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/update_collection.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "platform/engine/engine.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

using tv::framework::AsyncExecutionHost;
using tv::framework::FrameworkDataObject;
using tv::framework::HierarchyHelper;
using tv::framework::UpdateCollection;
using tv::framework::UpdateState;
using tv::framework::UpdateType;

constexpr int kCallbacks = 10000;

// Registered for per-frame work the way every framework object is.
class Ticking : public FrameworkDataObject {
 public:
  UpdateState OnUpdate() override {
    ++ticks;
    if (onTick) return onTick(*this);
    return UpdateState::Updating;
  }
  std::uint64_t ticks = 0;
  UpdateState (*onTick)(Ticking&) = nullptr;
};

struct Setup {
  tv::platform::Engine engine{[] {
    tv::platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  AsyncExecutionHost& host = HierarchyHelper::GetChildOfTarvolinRoot<AsyncExecutionHost>();
  std::vector<std::shared_ptr<Ticking>> objects;

  void Register(int count) {
    for (int i = 0; i < count; ++i) {
      objects.push_back(FrameworkDataObject::CreateOwned<Ticking>());
      objects.back()->RegisterForUpdate(UpdateType::PerFrame);
    }
  }
  UpdateCollection& PerFrame() { return *host.FindCollection(UpdateType::PerFrame); }
};

void PerCallbackCounters(benchmark::State& state, const AllocationScope& allocations, double callbacksPerPass) {
  const double passes = static_cast<double>(state.iterations());
  state.counters["ns/callback"] =
      benchmark::Counter(passes * callbacksPerPass, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/pass"] =
      benchmark::Counter(static_cast<double>(allocations.count()) / passes);
}

// One pass over 10,000 registrations (and, for comparison, 1,000, whose
// objects stay in the core's own cache), none of which changes.
void BM_UpdateCollectionPass(benchmark::State& state) {
  const int callbacks = static_cast<int>(state.range(0));
  Setup setup;
  setup.Register(callbacks);
  UpdateCollection& collection = setup.PerFrame();
  collection.Update();  // warm: the snapshot buffer takes its size
  const AllocationScope allocations;
  for (auto _ : state) collection.Update();
  PerCallbackCounters(state, allocations, callbacks);
}
BENCHMARK(BM_UpdateCollectionPass)->Arg(kCallbacks)->Arg(1000);

// One in a hundred registrations finishes during the pass and registers
// another object in its place, so the count stays at 10,000. Every object is
// owned outside the pass (an object's end cancels its registration); the
// queue of those waiting to register again only points at them.
void BM_UpdateCollectionPassWithChurn(benchmark::State& state) {
  Setup setup;
  setup.Register(kCallbacks);
  static std::vector<Ticking*>* idle = nullptr;
  std::vector<std::shared_ptr<Ticking>> spare;
  std::vector<Ticking*> idleQueue;
  for (int i = 0; i < kCallbacks / 100; ++i) {
    spare.push_back(FrameworkDataObject::CreateOwned<Ticking>());
    idleQueue.push_back(spare.back().get());
  }
  idle = &idleQueue;
  auto churn = +[](Ticking& self) {
    Ticking* next = idle->back();
    idle->pop_back();
    next->RegisterForUpdate(UpdateType::PerFrame);
    idle->insert(idle->begin(), &self);
    return UpdateState::Finished;
  };
  for (std::size_t i = 0; i < setup.objects.size(); i += 100) setup.objects[i]->onTick = churn;
  for (auto& object : spare) object->onTick = churn;
  UpdateCollection& collection = setup.PerFrame();
  collection.Update();
  const AllocationScope allocations;
  for (auto _ : state) collection.Update();
  PerCallbackCounters(state, allocations, kCallbacks);
  if (collection.Count() != kCallbacks) state.SkipWithError("registrations lost");
  idle = nullptr;
}
BENCHMARK(BM_UpdateCollectionPassWithChurn);

// 10,000 one-shot actions deferred, run and completed in one pass.
void BM_DeferExecutionOneFrame(benchmark::State& state) {
  Setup setup;
  tv::framework::AsyncExecutorCollection executors;
  std::uint64_t runs = 0;
  executors.DeferExecution([&runs] { ++runs; }, UpdateType::PerFrame);
  setup.PerFrame().Update();
  const AllocationScope allocations;
  for (auto _ : state) {
    for (int i = 0; i < kCallbacks; ++i) executors.DeferExecution([&runs] { ++runs; }, UpdateType::PerFrame);
    setup.PerFrame().Update();
  }
  if (runs != 1 + static_cast<std::uint64_t>(state.iterations()) * kCallbacks) state.SkipWithError("actions lost");
  const double actions = static_cast<double>(state.iterations()) * kCallbacks;
  state.counters["ns/action"] = benchmark::Counter(actions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/action"] =
      benchmark::Counter(static_cast<double>(allocations.count()) / actions);
}
BENCHMARK(BM_DeferExecutionOneFrame)->Unit(benchmark::kMillisecond);

// The common case: a few actions deferred per frame, on top of the frame's
// registered work. Each iteration defers one action and runs the pass that
// completes it.
void BM_DeferExecutionEachPass(benchmark::State& state) {
  Setup setup;
  setup.Register(static_cast<int>(state.range(0)));
  tv::framework::AsyncExecutorCollection executors;
  std::uint64_t runs = 0;
  executors.DeferExecution([&runs] { ++runs; }, UpdateType::PerFrame);
  UpdateCollection& collection = setup.PerFrame();
  collection.Update();
  const AllocationScope allocations;
  for (auto _ : state) {
    executors.DeferExecution([&runs] { ++runs; }, UpdateType::PerFrame);
    collection.Update();
  }
  if (runs != 1 + static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("actions lost");
  state.counters["allocs/action"] = benchmark::Counter(static_cast<double>(allocations.count()) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DeferExecutionEachPass)->Arg(0)->Arg(1000);

}  // namespace
