// One engine frame with 1,000 behaviours that all tick: time per frame (target
// 20 us or less) and heap allocations per frame (must be 0 once warm).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

using namespace tv::platform;

constexpr int kBehaviours = 1000;

class Spinner : public Behaviour {
 public:
  float angle = 0;

 protected:
  void Tick() override { angle += 1.f; }
};

// Inherits Tick from Spinner, so one instance exercises the per-frame, late and fixed hooks
// together.
class LateSpinner : public Spinner {
 protected:
  void LateTick() override { angle -= 0.5f; }
  void FixedTick() override { angle += 0.25f; }
};

class Waiter : public Behaviour {
 public:
  StepRoutine Loop() {
    // Has no end: each resume runs to the next yield. Without the co_yield the loop would not hand
    // control back to the engine.
    for (;;) co_yield NextFrame{};
  }
};

template <class B>
void RunFrames(benchmark::State& state, int routines) {
  EngineConfig config;
  config.workerThreads = 1;
  Engine engine(config);
  engine.Reserve(kBehaviours);
  for (int i = 0; i < kBehaviours; ++i) SceneObject::Create("B")->AddComponent<B>();
  // Created even when routines is 0, so both benchmarks hold the same number of objects; all the
  // routines run on this one behaviour.
  auto* waiter = SceneObject::Create("W")->AddComponent<Waiter>();
  for (int i = 0; i < routines; ++i) waiter->StartRoutine(waiter->Loop());
  for (int i = 0; i < 120; ++i) engine.Step(1.0 / 60);  // warm: starts, first growth of every list
  // Opened after the warm-up, so object creation and the first steps are not counted.
  const AllocationScope allocations;
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    // Makes the compiler treat memory as read here, so writes such as those to angle cannot be
    // dropped as unused.
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      double(allocations.count()) / double(state.iterations());
}

void BM_EngineFrame1000Ticking(benchmark::State& state) { RunFrames<Spinner>(state, 0); }
BENCHMARK(BM_EngineFrame1000Ticking)->Unit(benchmark::kMicrosecond);

void BM_EngineFrame1000AllHooksAnd100Routines(benchmark::State& state) { RunFrames<LateSpinner>(state, 100); }
BENCHMARK(BM_EngineFrame1000AllHooksAnd100Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
