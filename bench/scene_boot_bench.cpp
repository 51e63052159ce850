// Boot to the first frame of a scene of 1,000 objects read from JSON: index the
// resources, read the project, build and wake the scene, run one frame.
// And the authored start-up scene with its asset scene: boot, the acquisition
// cycle, the asset stage, up to the frame after NotificationSceneTransitionComplete.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.hpp"
#include "app/startup/register_types.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::platform::bench {

// Gives the loader one field of each of four kinds to read: a number, a vector, a string and an
// object reference. Tick uses only speed, so the per-frame work stays tiny beside the loading.
class Mover : public Behaviour {
  TV_REFLECTABLE(Mover);

 public:
  float speed = 0;
  Vector3 direction;
  std::string label;
  Ref<SceneObject> follow;
  // Run-time state, left out of the field list below, so scene data does not set it.
  float travelled = 0;

 protected:
  void Tick() override { travelled += speed; }
};

TV_TYPE(Mover, Behaviour, "Bench")
  TV_FIELD(speed)
  TV_FIELD(direction)
  TV_FIELD(label)
  TV_FIELD(follow)
TV_TYPE_END

namespace {

constexpr int kRoots = 100;
// 100 roots with 9 children each: 100 * (1 + 9) = 1,000.
constexpr int kChildrenPerRoot = 9;  // 1,000 objects in all

// Roots with nine children each; every object has a behaviour that refers to its root.
std::string SceneJson() {
  std::string out = R"({"kind": "scene", "name": "Big", "objects": [)";
  int id = 1;
  for (int r = 0; r < kRoots; ++r) {
    // Taken before id moves on, so the root and its children all refer to the same object. Root0
    // has id 1 and its children 2 to 10; Root1 has id 11.
    const int rootId = id;
    auto object = [&](int self, const std::string& name) {
      // Returns an object without its closing brace. The caller closes a child at once, but first
      // appends the children array to a root.
      return R"({"id": )" + std::to_string(self) + R"(, "name": ")" + name +
             R"(", "transform": {"position": [1, 2, 3], "euler": [0, 90, 0]}, "components": [{"type": "Mover",
             "fields": {"speed": 1.5, "direction": [0, 0, 1], "label": ")" + name + R"(", "follow": {"ref": )" +
             std::to_string(rootId) + "}}}]";
    };
    out += (r ? ", " : "") + object(id++, "Root" + std::to_string(r)) + R"(, "children": [)";
    for (int c = 0; c < kChildrenPerRoot; ++c) out += (c ? ", " : "") + object(id++, "Child" + std::to_string(c)) + "}";
    out += "]}";
  }
  return out + "]}";
}

void BM_BootToFirstFrameOf1000ObjectScene(benchmark::State& state) {
  tv::bench::UseTypes({[](TypeRegistry& r) { r.Add<Mover>(); }});
  // The scene text is built once, outside the timed loop, and served from memory, so neither
  // generating it nor disk access is in the boot time.
  auto files = std::make_shared<MemorySource>();
  files->Add("project/project.json", R"({"scenes": ["Big"]})");
  files->Add("scenes/Big.scene.json", SceneJson());
  std::size_t objects = 0;
  for (auto _ : state) {
    EngineConfig config;
    config.workerThreads = 1;
    config.extraSources.push_back(files);
    // A new engine for each iteration. It is destroyed at the end of the loop body with the timer
    // running, so teardown and the object count below are part of the time.
    Engine engine(config);
    engine.Boot();
    engine.Step(1.0 / 60);
    // Reset on each turn, so the counter shows the objects of the last boot and not a sum over all
    // of them.
    objects = 0;
    SceneObject::ForEachObject([&](SceneObject&) { ++objects; });
  }
  state.counters["objects"] = double(objects);
}
BENCHMARK(BM_BootToFirstFrameOf1000ObjectScene)->Unit(benchmark::kMillisecond);

// Notes the first transition's end.
class TransitionWatch final : public framework::INotificationListener {
 public:
  bool complete = false;
  bool listening = false;
};

void BM_StartupSceneToFrameAfterTransitionComplete(benchmark::State& state) {
  // The start-up scene names the whole program's initialiser.
  tv::bench::UseTypes({&app::RegisterTypes});
  const std::filesystem::path resources = tv::bench::ResourcesFolder();
  if (!std::filesystem::is_directory(resources)) {
    state.SkipWithError("resources folder not found (set TV_SOURCE_ROOT)");
    return;
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    // Manual timing starts before the engine is constructed and stops before it is destroyed, so
    // construction counts and teardown does not.
    const auto start = std::chrono::steady_clock::now();
    EngineConfig config;
    config.resourceRoot = resources;
    config.workerThreads = 1;
    auto engine = std::make_unique<Engine>(config);
    try {
      engine->Boot();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    TransitionWatch watch;
    // The cap of 600 frames, ten seconds of game time, ends the wait if the transition never
    // completes.
    while (!watch.complete && engine->Times().frameCount < 600) {
      // The notification manager appears only as start-up proceeds, so it is looked for before
      // each step until found. The flag makes sure the callback is registered once.
      if (!watch.listening) {
        framework::NotificationManager* bus = nullptr;
        if (auto* root = framework::ManagerRoot::Find(); root != nullptr && root->TryGetManager(bus)) {
          bus->Listen<framework::NotificationSceneTransitionComplete>(
              &watch, [&watch](const framework::NotificationSceneTransitionComplete&) { watch.complete = true; });
          watch.listening = true;
        }
      }
      engine->Step(1.0 / 60);
    }
    engine->Step(1.0 / 60);  // the frame after
    frames = engine->Times().frameCount;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Checked after the loop because the frame cap can also end it; without this, a start-up that
    // stalled would be reported as a valid time.
    if (!watch.complete) state.SkipWithError("the start-up scene's transition did not complete");
    // Destroys the engine while the watch its callback refers to still exists, and before the next
    // iteration creates another engine.
    engine.reset();
  }
  state.counters["frames"] = double(frames);
}
BENCHMARK(BM_StartupSceneToFrameAfterTransitionComplete)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv::platform::bench
