// The game's advert manager's and the mediation platform's per-frame work on
// the authored start-up scene: with no cap waiting (ns per frame, allocations per
// frame, must be 0) and with 10 placements waiting for their caps to lift (ns
// per check).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.hpp"
#include "app/startup/register_types.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/adverts/template_advert_manager.hpp"

namespace {

using tv::platform::testing::AllocationScope;
using namespace tv;

constexpr int kWaitingCaps = 10;

// A booted engine whose advert manager is ready, with `capped` placements capped for good.
struct ReadyAdverts {
  explicit ReadyAdverts(int capped) {
    bench::UseTypes({&app::RegisterTypes});
    platform::EngineConfig config;
    config.resourceRoot = bench::ResourcesFolder();
    config.workerThreads = 1;
    engine = std::make_unique<platform::Engine>(config);
    platform::AdsConfig ads;
    for (int i = 0; i < capped; ++i) ads.caps["Placement" + std::to_string(i)] = platform::AdsCap{~0u, 0};
    platform::AdsSdk::Install(*engine, ads);
    engine->Boot();
    for (int i = 0; i < 5 && manager == nullptr; ++i) {
      engine->Step(1.0 / 60);
      if (auto* root = framework::ManagerRoot::Find()) root->TryGetManager(manager);
    }
    if (manager == nullptr) return;
    online::AdvertManager& adverts = *manager;
    adverts.Activate([] {});
    adverts.UpdateConsent(true, true);
    for (int i = 0; i < 10 && !adverts.Ready(); ++i) engine->Step(1.0 / 60);
    for (int i = 0; i < capped; ++i)
      adverts.AdvertCapped(online::AdType::VideoReward, "Placement" + std::to_string(i), [] {});
  }
  ~ReadyAdverts() { engine.reset(); }

  std::unique_ptr<platform::Engine> engine;
  tmpl::TemplateAdvertManager* manager = nullptr;
};

void BM_AdvertManagerOnFrameNoCapWaiting(benchmark::State& state) {
  ReadyAdverts run(0);
  if (run.manager == nullptr || !run.manager->Ready()) {
    state.SkipWithError("the advert manager did not become ready");
    return;
  }
  for (int i = 0; i < 100; ++i) run.manager->OnFrame();
  const AllocationScope allocations;
  for (auto _ : state) run.manager->OnFrame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdvertManagerOnFrameNoCapWaiting);

void BM_PlatformOnFrameNoCapWaiting(benchmark::State& state) {
  ReadyAdverts run(0);
  if (run.manager == nullptr || run.manager->Platform() == nullptr) {
    state.SkipWithError("no advert platform");
    return;
  }
  online::IAdvertPlatform& platform = *run.manager->Platform();
  for (int i = 0; i < 100; ++i) platform.OnFrame();
  const AllocationScope allocations;
  for (auto _ : state) platform.OnFrame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlatformOnFrameNoCapWaiting);

// Every frame re-asks the network about each waiting placement.
void BM_PlatformOnFrameTenCapsWaiting(benchmark::State& state) {
  ReadyAdverts run(kWaitingCaps);
  if (run.manager == nullptr || run.manager->Platform() == nullptr) {
    state.SkipWithError("no advert platform");
    return;
  }
  online::IAdvertPlatform& platform = *run.manager->Platform();
  // The stand-in's call log would grow without end; keep it small.
  platform::AdsSdk::Find(*run.engine)->Log().Clear();
  for (auto _ : state) platform.OnFrame();
  state.SetItemsProcessed(state.iterations() * kWaitingCaps);
  state.counters["ns_per_check"] = benchmark::Counter(static_cast<double>(state.iterations() * kWaitingCaps),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlatformOnFrameTenCapsWaiting);

}  // namespace
