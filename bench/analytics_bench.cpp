// The analytics manager's fan-out: a custom event with five parameters to two
// recording back ends while activated (target <= 1 us per event), the same
// event into the pre-consent cache (within 2x of that), and the flush of
// 10,000 cached events at activation (target <= 10 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_support.hpp"
#include "app/startup/register_types.hpp"
#include "online/analytics/analytics_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::bench {

// Counts what it is handed, as a cheap back end does.
class CountingController final : public online::IAnalyticsController {
 public:
  void SetupController(online::AnalyticsManager&, std::int32_t) override {}
  void SetPlayerId(const std::string&) override {}
  void SetExperiment(const std::string&) override {}
  void SetSegment(const std::string&) override {}
  void Activate() override {}
  void Deactivate() override {}
  void LogAdvert(online::AnalyticsManager::AdvertType, online::AnalyticsManager::AdvertMode, const std::string&,
                 const std::string&) override {
    ++count;
  }
  void LogCustomEvent(const std::string&, const online::AnalyticsEventData& eventData) override {
    // Adds the number of parameters, so an event with five entries adds 5 where an advert adds 1.
    count += eventData.size();
  }
  std::size_t count = 0;
};

class BenchAnalyticsManager final : public online::AnalyticsManager {
  TV_REFLECTABLE(BenchAnalyticsManager);

 public:
  std::int32_t SessionTimeout() const override { return 30; }
  // Passes the caller's own map by pointer, so one map serves every iteration without a copy made
  // here.
  void Log(const std::string& name, online::AnalyticsEventData& data) { LogCustomEvent(name, &data, false); }

 protected:
  std::string GetPlayerId() override { return "bench"; }
  void AddCommonParameters(online::AnalyticsEventData&) override {}
  const online::AnalyticsControllerRegistry& ControllerRegistry() const override {
    // Built on the first call and kept for the program's life, which the returned reference
    // depends on.
    static const online::AnalyticsControllerRegistry registry = [] {
      online::AnalyticsControllerRegistry made;
      made.Register(typeid(CountingController), [] { return std::make_unique<CountingController>(); });
      // int is only a second, distinct key: both factories make a CountingController, so two back
      // ends with separate counts can exist.
      made.Register(typeid(int), [] { return std::make_unique<CountingController>(); });
      return made;
    }();
    return registry;
  }
};

TV_TYPE(BenchAnalyticsManager, online::AnalyticsManager, "Tarvolin.Bench")
TV_TYPE_END

namespace {

struct Run {
  Run() {
    bench::UseTypes({&app::RegisterTypes, [](platform::TypeRegistry& r) { r.Add<BenchAnalyticsManager>(); }});
    platform::EngineConfig config;
    config.workerThreads = 1;
    engine = std::make_unique<platform::Engine>(config);
    platform::Scene& scene = engine->CreateScene("Bench");
    manager = platform::SceneObject::CreateIn(scene, "Analytics")->AddComponent<BenchAnalyticsManager>();
  }
  std::unique_ptr<platform::Engine> engine;
  // Borrowed: Run owns the engine alone, so this must not be used once the engine is gone.
  BenchAnalyticsManager* manager = nullptr;
};

online::AnalyticsEventData FiveParameters() {
  // Each value is boxed from an explicit type; without std::string the text would be passed as a
  // char array instead of a string.
  return {{"First", platform::Boxed(std::string("workout"))},
          {"Second", platform::Boxed(std::string("level-3"))},
          {"Status", platform::Boxed(std::string("Complete"))},
          {"Score", platform::Boxed(std::int32_t{12})},
          {"Value", platform::Boxed(2.5f)}};
}

void BM_AnalyticsLogCustomEventActivated(benchmark::State& state) {
  Run run;
  // Activating before the loop sends the events to the back ends; without it they would be cached,
  // as in the next benchmark. The map is also built out here, so boxing its values is not timed.
  run.manager->Activate();
  auto data = FiveParameters();
  const std::string name = "Progression";
  for (auto _ : state) run.manager->Log(name, data);
}
BENCHMARK(BM_AnalyticsLogCustomEventActivated);

// Never calls Activate, so every event stays on the caching path.
void BM_AnalyticsLogCustomEventCached(benchmark::State& state) {
  Run run;
  auto data = FiveParameters();
  const std::string name = "Progression";
  // Full cache: every event also drops the oldest, the steady state before consent.
  for (std::size_t i = 0; i < online::AnalyticsManager::CacheLimit; ++i) run.manager->Log(name, data);
  for (auto _ : state) run.manager->Log(name, data);
}
BENCHMARK(BM_AnalyticsLogCustomEventCached);

// 10 batches of the bound's 1,000 events: 10,000 cached events flushed.
void BM_AnalyticsFlushTenThousand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Run run;
      auto data = FiveParameters();
      const std::string name = "Progression";
      // Timing resumes only to be paused again at the top of the batch loop, which keeps each
      // pause paired with a resume.
      state.ResumeTiming();
      for (int batch = 0; batch < 10; ++batch) {
        state.PauseTiming();
        // Returns the manager to caching after the previous batch's Activate. Without it, batches
        // 2 to 10 would log straight to the back ends and leave nothing to flush.
        run.manager->Deactivate();
        for (std::size_t i = 0; i < online::AnalyticsManager::CacheLimit; ++i) run.manager->Log(name, data);
        state.ResumeTiming();
        // The flush is the only real work timed; filling the cache and building the engine both
        // happen while paused.
        run.manager->Activate();
      }
      // Paused before the closing brace so that destroying Run, and the engine with it, stays out
      // of the result.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
// One iteration covers all ten flushes, so a reading of 10 ms means 1 us per cached event.
BENCHMARK(BM_AnalyticsFlushTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv::bench
