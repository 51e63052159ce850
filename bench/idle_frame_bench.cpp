// The idle game manager's per-frame step on the authored game data, booted
// through the template's start-up, with nothing on offer or due (no rewarded
// video can be shown yet, so every opportunity row is looked at and none
// offered): ns per frame, with allocations per frame (must be 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
#include "bench/idle_startup.hpp"
#include "framework/objects/object_wrapper_events.hpp"
#include "platform/engine/engine.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"

namespace {

using namespace tv;

struct IdleFrame {
  IdleFrame() {
    bench::UseTypes({&app::RegisterTypes});
    bench::IdleStartup boot = bench::BootIdleStartup("IdleFrameBench", "IdleGameManager",
                                                     "data/economy/gamedata_default");
    engine = std::move(boot.engine);
    manager = boot.manager;
    if (manager == nullptr || manager->OpportunityManager() == nullptr) return;
    // Warm: the rewards' first look stamps their offered times once.
    step().OnUpdate();
    const tmpl::IdleTemplateOpportunityManager& opportunities = *manager->OpportunityManager();
    idle = !opportunities.HasMultiplier() && !opportunities.HasBoost() && !opportunities.HasReward();
  }
  ~IdleFrame() { engine.reset(); }

  // The step the frame loop calls while the manager is registered.
  framework::IObjectWrapperEvents& step() { return *manager; }

  std::unique_ptr<platform::Engine> engine;
  tmpl::IdleTemplateGameManager* manager = nullptr;
  bool idle = false;
};

void BM_IdleManagerFrameNothingDue(benchmark::State& state) {
  IdleFrame run;
  if (run.manager == nullptr || run.manager->OpportunityManager() == nullptr) {
    state.SkipWithError("the start-up acquired no idle game manager with opportunities");
    return;
  }
  if (!run.idle) {
    state.SkipWithError("something was offered: the step is not the idle one");
    return;
  }
  framework::IObjectWrapperEvents& step = run.step();
  bench::RunFrames(state, [&step] { benchmark::DoNotOptimize(step.OnUpdate()); }, 0);
}
BENCHMARK(BM_IdleManagerFrameNothingDue);

}  // namespace
