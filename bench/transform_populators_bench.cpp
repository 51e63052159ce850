// The transform populators' per-frame work: 200 of them (three in four UI
// rects under a screen canvas, one in four scene objects through a camera),
// each blending half way to the node's pose in the frame and in the late
// pass, with a distance scale and its instance published. Warm frames must
// allocate nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/populators/transform_populators.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::bench {
namespace {

using platform::AssetRef;
using platform::Ref;
using platform::Vector3;
using platform::testing::AllocationScope;

constexpr int kPopulators = 200;

struct TransformSetup {
  TransformSetup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  AssetRef<ui::UiDataStorageNodeTransform> rects;
  AssetRef<ui::UiDataStorageNodeTransform> props;
  std::vector<ui::populators::UiBaseTransformPopulator*> populators;

  void Start() {
    engine.Boot();
    auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
    rects = platform::DataObject::CreateInstance<ui::UiDataStorageNodeTransform>();
    rects->screenPositionWeight = 0.5f;
    rects->screenPosition.SetValue(Vector3(300, 400, 10));
    rects->rotation.SetValue(20);
    rects->scaleCamera = Ref<platform::Camera>(camera);
    rects->scaleOffset = Vector3(0, 50, 0);
    rects->scaleMultiplier = 2;
    props = platform::DataObject::CreateInstance<ui::UiDataStorageNodeTransform>();
    props->screenPositionWeight = 0.5f;
    props->screenPosition.SetValue(Vector3(600, 800, 15));
    props->rotation.SetValue(-30);

    platform::SceneObject* canvas = platform::SceneObject::Create("Canvas");
    auto& root = *canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    for (int i = 0; i < kPopulators; ++i) {
      const std::string name = "Element " + std::to_string(i);
      if (i % 4 == 3) {
        platform::SceneObject* o = platform::SceneObject::Create(name);
        o->transform().set_position(Vector3(static_cast<float>(i % 10), 0, 10));
        auto* p = o->AddComponent<ui::populators::Ui3dTransformPopulator>();
        p->transformData = props;
        p->ui3dCamera = Ref<platform::Camera>(camera);
        p->id = name;
        populators.push_back(p);
      } else {
        platform::SceneObject* o = platform::SceneObject::Create(name, root);
        o->AddComponent<platform::RectTransform>()->set_sizeDelta({40, 40});
        auto* p = o->AddComponent<ui::populators::UiTransformPopulator>();
        p->transformData = rects;
        p->id = name;
        populators.push_back(p);
      }
    }
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  }
  // What the frame loop runs for them: the frame's pass, then the late one.
  void Pass() {
    for (ui::UiPopulator* populator : populators) populator->OnUpdate();
    for (ui::UiPopulator* populator : populators) static_cast<framework::FrameworkBehaviour*>(populator)->OnLateFrame();
  }
};

void BM_TransformPopulatorsFrame(benchmark::State& state) {
  TransformSetup setup;
  setup.Start();
  for (auto* populator : setup.populators) {
    if (!populator->WasSetup()) {
      state.SkipWithError("a populator did not set up");
      return;
    }
  }
  for (int i = 0; i < 3; ++i) setup.Pass();
  const AllocationScope allocations;
  for (auto _ : state) setup.Pass();
  const double passes = static_cast<double>(state.iterations());
  state.counters["ns/populator"] =
      benchmark::Counter(passes * kPopulators * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / passes);
}
BENCHMARK(BM_TransformPopulatorsFrame);

}  // namespace
}  // namespace tv::bench
