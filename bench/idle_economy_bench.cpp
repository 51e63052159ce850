// The idle economy's warm paths on the authored game data, booted through the
// template's start-up: crediting one product (ProcessProduct(1, none, 0), the
// road's every fan) and the yield of a cycle with four unlocked zones. Both in
// ns per call, with allocations per call (must be 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
#include "bench/idle_startup.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace {

using namespace tv;
using platform::testing::AllocationScope;

struct Economy {
  Economy() {
    bench::UseTypes({&app::RegisterTypes});
    bench::IdleStartup boot = bench::BootIdleStartup("EconomyBench", "IdleGameManager",
                                                     "data/economy/gamedata_default");
    engine = std::move(boot.engine);
    manager = boot.manager;
    if (manager == nullptr || manager->ZoneCount() < 4) return;
    for (int zone = 1; zone < 4; ++zone)
      engine->Prefs().SetInt(manager->GetZoneUnlockedKey(zone, 0), 1);
    // Warm: the world's keys and the balance's store entry exist from here on.
    manager->ProcessProduct(1, nullptr, 0);
    (void)manager->Yield();
  }
  ~Economy() { engine.reset(); }

  std::unique_ptr<platform::Engine> engine;
  tmpl::IdleTemplateGameManager* manager = nullptr;
};

void BM_IdleProcessOneProduct(benchmark::State& state) {
  Economy run;
  if (run.manager == nullptr) {
    state.SkipWithError("the start-up acquired no idle game manager");
    return;
  }
  const AllocationScope allocations;
  for (auto _ : state) run.manager->ProcessProduct(1, nullptr, 0);
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleProcessOneProduct);

void BM_IdleYieldFourZones(benchmark::State& state) {
  Economy run;
  if (run.manager == nullptr || run.manager->ZoneCount() < 4) {
    state.SkipWithError("the authored game data has fewer than four zones");
    return;
  }
  const AllocationScope allocations;
  for (auto _ : state) benchmark::DoNotOptimize(run.manager->Yield());
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleYieldFourZones);

}  // namespace
