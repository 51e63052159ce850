// The opportunity manager's per-frame check on the authored game data, booted
// through the template's start-up, with nothing on offer or due (no rewarded
// video can be shown yet, so every row is looked at and none offered): ns per
// check, with allocations per check (must be 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
#include "bench/idle_startup.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace {

using namespace tv;
using platform::testing::AllocationScope;

struct Opportunities {
  Opportunities() {
    bench::UseTypes({&app::RegisterTypes});
    bench::IdleStartup boot = bench::BootIdleStartup("OpportunityBench", "IdleGameManager",
                                                     "data/economy/gamedata_default");
    engine = std::move(boot.engine);
    tmpl::IdleTemplateGameManager* game = boot.manager;
    manager = game != nullptr ? game->OpportunityManager() : nullptr;
    if (manager == nullptr) return;
    // Warm: the rewards' first look stamps their offered times once.
    manager->Check();
    idle = !manager->HasMultiplier() && !manager->HasBoost() && !manager->HasReward();
  }
  ~Opportunities() { engine.reset(); }

  std::unique_ptr<platform::Engine> engine;
  tmpl::IdleTemplateOpportunityManager* manager = nullptr;
  bool idle = false;
};

void BM_OpportunityCheckNothingDue(benchmark::State& state) {
  Opportunities run;
  if (run.manager == nullptr) {
    state.SkipWithError("the start-up acquired no opportunity manager");
    return;
  }
  if (!run.idle) {
    state.SkipWithError("something was offered: the check is not the idle one");
    return;
  }
  const AllocationScope allocations;
  for (auto _ : state) run.manager->Check();
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpportunityCheckNothingDue);

}  // namespace
