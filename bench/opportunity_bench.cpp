// The opportunity manager's per-frame check on the authored game data, booted
// through the template's start-up, with nothing on offer or due (no rewarded
// video can be shown yet, so every row is looked at and none offered): ns per
// check, with allocations per check (must be 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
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

std::string StartupScene() {
  return R"({ "kind": "scene", "name": "OpportunityBench", "objects": [
    { "id": 1, "name": "Initialiser",
      "components": [{ "id": 2, "type": "GameIdleTemplateInitialiser",
                       "fields": { "assetSceneName": "StartupAssets", "templateMetaData": { "ref": 11 },
                                   "gameExperimentManagerType": "GameExperimentManager",
                                   "storeManagerType": "GameStoreManager", "gameManagerType": "IdleGameManager",
                                   "embeddedData": { "defaultMetaData": { "ref": 21 } } } }],
      "children": [
        { "id": 10, "name": "TemplateData",
          "components": [{ "id": 11, "type": "MetaDataStorageTemplate",
                           "fields": { "asset": { "asset": "data/economy/templatedata" } } }] },
        { "id": 20, "name": "GameData",
          "components": [{ "id": 21, "type": "MetaDataStorageIdle",
                           "fields": { "asset": { "asset": "data/economy/gamedata_default" } } }] } ] } ] })";
}

struct Opportunities {
  Opportunities() {
    bench::UseTypes({&app::RegisterTypes});
    auto files = std::make_shared<platform::MemorySource>();
    files->Add("scenes/OpportunityBench.scene.json", StartupScene());
    platform::EngineConfig config;
    config.resourceRoot = bench::ResourcesFolder();
    config.workerThreads = 1;
    config.extraSources.push_back(files);
    engine = std::make_unique<platform::Engine>(config);
    engine->Boot("OpportunityBench");
    engine->Step(1.0 / 60);
    auto* initialiser = platform::SceneObject::FindFirstOfType<tmpl::IdleTemplateInitialiser>();
    tmpl::IdleTemplateGameManager* game = initialiser != nullptr ? initialiser->GameManager() : nullptr;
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
