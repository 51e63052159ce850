// One frame of the road scene on the game's start-up: the authored "GameScene"
// with its pool of 200 fans and 20 fans a tile, the tiles moving, the avatar's
// ray, the tap step (a tap every third of a second) and the fans' credits into
// the economy. The time is the whole engine frame; the counters split out the
// road scene's own per-frame pass (its behaviours bracketed by two probes) and
// count heap allocations of both.
//
// The haptic switch is off: the device stand-in records every pulse, which is
// not the game's cost. Reporting a fan copies its money particles and a tile
// that has passed is replaced by a copy of the template, as the road is
// authored; those frames allocate, the others of the road's pass do not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "game/avatar/player_avatar_controller.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/road/gameplay_manager.hpp"
#include "game/world/tile_controller.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace tv::game::bench {

// Brackets the per-frame hooks of the behaviours enabled after the start probe
// and before the end probe (one execution order runs in the order of enabling).
class RoadPassProbe : public platform::Behaviour {
  TV_REFLECTABLE(RoadPassProbe);

 public:
  RoadPassProbe* start = nullptr;  // none: this is the start probe
  std::chrono::steady_clock::time_point startedAt;
  platform::testing::AllocationScope allocations;
  double nanoseconds = 0;
  std::size_t allocated = 0;

 protected:
  void Tick() override {
    if (start == nullptr) {
      allocations.Restart();
      startedAt = std::chrono::steady_clock::now();
      return;
    }
    nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start->startedAt).count();
    allocated += start->allocations.count();
  }
};

TV_TYPE(RoadPassProbe, platform::Behaviour, "Bench")
TV_TYPE_END

namespace {

constexpr double kFrame = 1.0 / 60;

void BM_RoadFrame(benchmark::State& state) {
  tv::bench::UseTypes({&app::RegisterTypes, [](platform::TypeRegistry& r) { r.Add<RoadPassProbe>(); }});
  const auto resources = tv::bench::ResourcesFolder();
  platform::EngineConfig config;
  config.resourceRoot = resources;
  config.workerThreads = 1;
  auto engine = std::make_unique<platform::Engine>(config);
  try {
    engine->Boot();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  IdleGameManager* manager = nullptr;
  GameplayManager* road = nullptr;
  for (int frame = 0; frame < 600 && road == nullptr; ++frame) {
    engine->Step(kFrame);
    if (manager == nullptr) manager = platform::SceneObject::FindFirstOfType<IdleGameManager>();
    if (manager != nullptr && manager->GameStarted()) road = manager->RoadController();
  }
  if (road == nullptr || !road->tileController) {
    state.SkipWithError("the road scene did not start");
    return;
  }
  framework::HapticFeedback::set_enabled(false);
  road->SetupFans(static_cast<std::int32_t>(TileController::kFansPerTile));
  road->ChangeWorld(manager->World());
  road->processComplete += [] {};

  // The road scene's roots enabled again between the probes.
  platform::Scene* scene = road->sceneObject().scene();
  std::vector<platform::SceneObject*> roots;
  for (std::size_t i = 0; i < scene->rootCount(); ++i) roots.push_back(scene->GetRoot(i));
  for (platform::SceneObject* root : roots) root->SetActive(false);
  auto* startProbe = platform::SceneObject::Create("RoadPassStart")->AddComponent<RoadPassProbe>();
  for (platform::SceneObject* root : roots) root->SetActive(true);
  auto* endProbe = platform::SceneObject::Create("RoadPassEnd")->AddComponent<RoadPassProbe>();
  endProbe->start = startProbe;

  int fans = 0, recycled = 0;
  if (PlayerAvatarController* avatar = road->avatarController.get())
    avatar->throwMoney += [&fans](platform::Vector3) { ++fans; };
  road->tileController->recycleTile += [&recycled] { ++recycled; };
  platform::InputSim& input = engine->Input();
  std::uint64_t frame = 0;
  auto play = [&] {
    if (frame++ % 20 == 0) input.Tap({540, 1100});
    engine->Step(kFrame);
  };
  // Warm: the economy's first credits, the stores' entries, the pools' first use.
  for (int i = 0; i < 600; ++i) play();

  endProbe->nanoseconds = 0;
  endProbe->allocated = 0;
  fans = 0;
  recycled = 0;
  platform::testing::AllocationScope all;
  std::size_t frames = 0, quietFrames = 0, quietAllocations = 0;
  for (auto _ : state) {
    const int fansBefore = fans, recycledBefore = recycled;
    const std::size_t allocatedBefore = endProbe->allocated;
    play();
    ++frames;
    // Frames in which no fan was reported and no tile replaced.
    if (fans == fansBefore && recycled == recycledBefore) {
      ++quietFrames;
      quietAllocations += endProbe->allocated - allocatedBefore;
    }
  }
  const double count = double(frames);
  state.counters["allocs/frame"] = double(all.count()) / count;
  state.counters["road_ns/frame"] = endProbe->nanoseconds / count;
  state.counters["road_allocs/frame"] = double(endProbe->allocated) / count;
  state.counters["road_allocs/quiet_frame"] = quietFrames ? double(quietAllocations) / double(quietFrames) : 0.0;
  state.counters["fans_reported"] = fans;
  state.counters["tiles_replaced"] = recycled;
  state.counters["tiles_active"] = double(road->tileController->activeTiles.size());
  state.counters["pool"] = double(road->tileController->currentFans.size());
  engine.reset();
}
BENCHMARK(BM_RoadFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tv::game::bench
