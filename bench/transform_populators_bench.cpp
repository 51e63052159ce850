// The transform populators' per-frame work: 200 of them (three in four UI
// rects under a screen canvas, one in four scene objects through a camera),
// four to a node, each blending half way
// to the node's pose in the frame and in the late pass, scaled by distance,
// every one publishing its instance. Warm frames must allocate nothing.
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

constexpr int kPopulators = 200;
constexpr int kPerNode = 4;

struct TransformSetup {
  TransformSetup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  std::vector<AssetRef<ui::UiDataStorageNodeTransform>> nodes;
  std::vector<ui::populators::UiBaseTransformPopulator*> populators;

  void Start() {
    engine.Boot();
    auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
    for (int n = 0; n < kPopulators / kPerNode; ++n) {
      auto node = platform::DataObject::CreateInstance<ui::UiDataStorageNodeTransform>();
      node->screenPositionWeight = 0.5f;
      node->screenPosition.SetValue(Vector3(300, 400, 10));
      node->rotation.SetValue(20);
      node->scaleCamera = Ref<platform::Camera>(camera);
      node->scaleOffset = Vector3(0, 50, 0);
      node->scaleMultiplier = 2;
      nodes.push_back(node);
    }

    platform::SceneObject* canvas = platform::SceneObject::Create("Canvas");
    auto& root = *canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    for (int i = 0; i < kPopulators; ++i) {
      const std::string name = "Element " + std::to_string(i);
      if (i % 4 == 3) {
        platform::SceneObject* o = platform::SceneObject::Create(name);
        o->transform().set_position(Vector3(static_cast<float>(i % 10), 0, 10));
        auto* p = o->AddComponent<ui::populators::Ui3dTransformPopulator>();
        p->transformData = nodes[static_cast<std::size_t>(i / kPerNode)];
        p->ui3dCamera = Ref<platform::Camera>(camera);
        p->id = name;
        populators.push_back(p);
      } else {
        platform::SceneObject* o = platform::SceneObject::Create(name, root);
        o->AddComponent<platform::RectTransform>()->set_sizeDelta({40, 40});
        auto* p = o->AddComponent<ui::populators::UiTransformPopulator>();
        p->transformData = nodes[static_cast<std::size_t>(i / kPerNode)];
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
  if (!AllSetUp(state, setup.populators)) return;
  RunFrames(state, [&setup] { setup.Pass(); }, 3, kPopulators, "ns/populator");
}
BENCHMARK(BM_TransformPopulatorsFrame);

}  // namespace
}  // namespace tv::bench
