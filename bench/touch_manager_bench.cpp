// The touch manager's frame: five fingers held over a scene of 200 touchable
// objects, and a lone held finger whose ray each frame misses them all. The
// whole engine frame is timed (the manager runs in its per-frame pass);
// warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/bench_support.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/startup/register_types.hpp"
#include "media/touch/touch_manager.hpp"
#include "media/touch/touchable_object.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using namespace tv;
using platform::testing::AllocationScope;

// Compares whole engine frames over one scene with five fingers down, with one finger down and
// with none. Setup brings up the touch manager through the media initialiser, then adds a camera
// and a crowd of registered touchable objects. Each benchmark presses its fingers once and never
// lifts them, steps some frames to warm up, and then counts time and allocations over further
// steps.
constexpr int kTouchables = 200;

struct Setup {
  Setup() {
    bench::UseTypes({&framework::RegisterTypes, &media::RegisterTypes});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};

  media::TouchManager& Start() {
    auto* init = platform::SceneObject::Create("Initialiser")->AddComponent<media::MediaStartupInitialiser>();
    // The manager can be fetched once the initialiser has had these frames to run.
    Frames(3);
    auto& manager = init->GetManager<media::TouchManager>();
    auto* eye = platform::SceneObject::Create("Main Camera");
    eye->set_tag("MainCamera");
    eye->transform().set_position({0, 0, -10});
    eye->AddComponent<platform::Camera>();
    for (int i = 0; i < kTouchables; ++i) {
      auto* object = platform::SceneObject::Create("Touchable");
      // Spread far to the sides: the screen centre's ray misses them all.
      object->transform().set_position({float(100 + i), 50, 0});
      // Four layers, 8 to 11, with 50 objects on each.
      object->set_layer(8 + i % 4);
      object->AddComponent<platform::BoxCollider>();
      auto* touchable = object->AddComponent<media::TouchableObject>();
      // The mask holds just the object's own layer bit: i = 5 is on layer 9 and gets 1 << 9 = 512.
      touchable->SetTouchLayerMask(1 << (8 + i % 4));
      // Has to follow the adding of the collider, or there would be none to cache; the object is
      // registered when it is complete.
      touchable->CacheAllChildColliders();
      manager.RegisterAsset(object);
    }
    return manager;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
};

void Counters(benchmark::State& state, const AllocationScope& allocations) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / frames);
}

void BM_TouchFrameFiveFingersHeld(benchmark::State& state) {
  Setup setup;
  setup.Start();
  // Finger ids 0 to 4 land at x = 100, 250, 400, 550 and 700, all at the same height.
  for (int id = 0; id < 5; ++id) setup.engine.Input().TouchDown(id, {float(100 + 150 * id), 900});
  setup.Frames(10);  // warm: every buffer has its size
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  Counters(state, allocations);
}
BENCHMARK(BM_TouchFrameFiveFingersHeld);

void BM_TouchFrameLoneFingerRaycast(benchmark::State& state) {
  Setup setup;
  setup.Start();
  // A lone finger at the screen centre, whose ray passes the objects placed far to the side in
  // Start.
  setup.engine.Input().TouchDown(0, {540, 960});
  setup.Frames(10);
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  Counters(state, allocations);
}
BENCHMARK(BM_TouchFrameLoneFingerRaycast);

// The same scene with no touch. Subtract its time from the other two to get what the fingers
// themselves cost.
void BM_EmptyFrameBaseline(benchmark::State& state) {
  Setup setup;
  setup.Start();
  setup.Frames(10);
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  Counters(state, allocations);
}
BENCHMARK(BM_EmptyFrameBaseline);

}  // namespace
