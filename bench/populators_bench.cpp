// The list and animation populators' per-frame work: a list of 100 rows (each
// a template populator with a fill bar and a badge bound by name) refreshed
// with no change, and 100 polled animate populators (alpha, scale and a
// shader float, in turn) over playing nodes. Warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/anim/curve.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/material.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"
#include "ui/populators/animate_populators.hpp"
#include "ui/populators/list_populators.hpp"
#include "ui/populators/prefab_populators.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"
#include "ui/widgets/scene_object_disabler.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::bench {
namespace {

using platform::AssetRef;
using platform::SceneObject;
using platform::testing::AllocationScope;

// Rows in the list benchmark and animated objects in the other one. The list benchmark measures
// one populator more, the list itself.
constexpr int kCount = 100;

// The engine, a canvas and the helpers both benchmarks build on. The engine member is constructed
// before the constructor body runs, so the types are registered after its construction but before
// Boot().
struct PopulatorSetup {
  PopulatorSetup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes});
    engine.Boot();
    SceneObject* o = SceneObject::Create("Canvas");
    root = o->AddComponent<platform::RectTransform>();
    o->AddComponent<platform::Canvas>();
  }
  // Creates a child that already has its RectTransform, ready for the UI components the caller
  // adds.
  SceneObject& Object(const char* name, platform::Transform& parent) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<platform::RectTransform>();
    return *o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
  // Guards the measurement: a populator that never set up might do little in OnUpdate and give a
  // flattering time. On the first such populator it marks the run as skipped, and the caller must
  // then return.
  bool AllSetUp(benchmark::State& state, const std::vector<ui::UiPopulator*>& populators) {
    for (const ui::UiPopulator* populator : populators) {
      if (!populator->WasSetup()) {
        state.SkipWithError("a populator did not set up");
        return false;
      }
    }
    return true;
  }

  // The lambda is called on the spot, because the configuration has to be complete when the member
  // is initialised.
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  platform::RectTransform* root = nullptr;
};

// The factor 1e-9 makes the inverted rate come out in nanoseconds. For example, 1,000 passes over
// 101 populators in 1.01 ms give 1.01e-3 / (101,000 * 1e-9) = 10 per populator. The allocation
// counter is a plain average per pass.
void Report(benchmark::State& state, const AllocationScope& allocations, int populators) {
  const double passes = static_cast<double>(state.iterations());
  state.counters["ns/populator"] = benchmark::Counter(passes * populators * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / passes);
}

void BM_ListOfRowsIdleFrame(benchmark::State& state) {
  PopulatorSetup setup;
  // The row template: a fill bar and a badge, bound by their names.
  std::shared_ptr<SceneObject> rowTemplate = SceneObject::CreateDetached("RowTemplate");
  rowTemplate->AddComponent<platform::RectTransform>();
  SceneObject* bar = SceneObject::Create("bar", rowTemplate->transform());
  bar->AddComponent<platform::RectTransform>();
  bar->AddComponent<ui::TarvolinImage>();
  SceneObject* badge = SceneObject::Create("Badge", rowTemplate->transform());
  badge->AddComponent<platform::RectTransform>();
  // The enable entries below use this id, "new", while the object is named "Badge". The progress
  // entries use "bar", which is the object's name.
  badge->AddComponent<ui::SceneObjectDisabler>()->id = "new";

  SceneObject& content = setup.Object("Content", *setup.root);
  SceneObject& row = setup.Object("Row", content.transform());
  // This row is only the pattern handed to the list as its element. It is inactive before its
  // populator is added, and the measured set is filled from elementMap, not from here.
  row.SetActive(false);
  auto* element = row.AddComponent<ui::populators::UiPrefabPopulator>();
  auto list = platform::DataObject::CreateInstance<ui::UiDataStorageNodeList>();
  auto* listPopulator = content.AddComponent<ui::populators::UiListPopulator>();
  listPopulator->listData = list;
  listPopulator->element = platform::Ref<ui::UiPopulator>(element);

  // The loop's locals go out of scope on each turn, and the bindings are made from bare pointers.
  // This vector holds a reference to all three nodes of each row, 300 in all, until the benchmark
  // ends.
  std::vector<AssetRef<ui::UiDataStorageNode>> nodes;
  for (int i = 0; i < kCount; ++i) {
    auto node = platform::DataObject::CreateInstance<ui::UiDataStorageNodePrefab>();
    auto progress = platform::DataObject::CreateInstance<ui::UiDataStorageNodeProgress>();
    auto fresh = platform::DataObject::CreateInstance<ui::UiDataStorageNodeEnable>();
    // Fill values run from 0 to 0.99 and the badge is on in the even rows, so the rows do not all
    // show the same state.
    progress->progressValue.SetValue(0.01f * static_cast<float>(i));
    fresh->enabledSelf.SetValue(i % 2 == 0);
    node->prefab.SetValue(AssetRef<SceneObject>(rowTemplate));
    node->progressList.push_back({"bar", platform::Ref<ui::UiDataStorageNodeProgress>(progress.get())});
    node->enableList.push_back({"new", platform::Ref<ui::UiDataStorageNodeEnable>(fresh.get())});
    list->AddNode(*node, false);
    nodes.push_back(node);
    nodes.push_back(progress);
    nodes.push_back(fresh);
  }
  // The list makes its copies while the engine runs, so frames must pass before elementMap can be
  // read.
  setup.Frames(4);
  std::vector<ui::UiPopulator*> populators{listPopulator};
  for (const auto& [node, copy] : listPopulator->elementMap) populators.push_back(copy.get());
  // Expects 100 copies plus the list populator. With fewer, the per-populator figure would be
  // divided by the wrong count.
  if (static_cast<int>(populators.size()) != kCount + 1) {
    state.SkipWithError("the list did not make its copies");
    return;
  }
  if (!setup.AllSetUp(state, populators)) return;
  for (int i = 0; i < 3; ++i) {
    for (ui::UiPopulator* populator : populators) populator->OnUpdate();
  }
  const AllocationScope allocations;
  for (auto _ : state) {
    // Calls OnUpdate directly instead of stepping the engine, so layout, rendering and the rest of
    // a frame stay out of the time. No node changes between passes, which makes this the idle
    // case.
    for (ui::UiPopulator* populator : populators) populator->OnUpdate();
  }
  Report(state, allocations, kCount + 1);
}
BENCHMARK(BM_ListOfRowsIdleFrame);

void BM_PolledAnimatePopulatorsFrame(benchmark::State& state) {
  PopulatorSetup setup;
  auto shared = platform::Material::Create("UI/Glow");
  std::vector<AssetRef<ui::UiDataStorageNodeAnimate>> nodes;
  std::vector<ui::UiPopulator*> populators;
  const platform::Curve curve = platform::Curve::EaseInOut(0, 0, 0.5f, 1);
  for (int i = 0; i < kCount; ++i) {
    auto node = platform::DataObject::CreateInstance<ui::UiDataStorageNodeAnimate>();
    // Looping keeps the nodes playing however many iterations the benchmark library chooses;
    // otherwise a long run could end up measuring finished animations.
    node->looping = true;
    node->AnimateState(ui::UiDataStorageNodeAnimate::State::Forward);
    SceneObject& o = setup.Object("Animated", *setup.root);
    auto* image = o.AddComponent<platform::Image>();
    image->set_material(shared);
    // Held by the common base class, so the node and curve are assigned once after the switch.
    // Over 100 objects the switch yields 34 alpha, 33 scale and 33 shader populators.
    ui::UiAnimatePopulatorCurve* populator = nullptr;
    switch (i % 3) {
      case 0: {
        auto* alpha = o.AddComponent<ui::populators::UiAnimatePopulatorAlpha>();
        alpha->canvasRenderer = platform::Ref<platform::Graphic>(image);
        populator = alpha;
        break;
      }
      case 1:
        populator = o.AddComponent<ui::populators::UiAnimatePopulatorScale>();
        break;
      default: {
        auto* glow = o.AddComponent<ui::populators::UiAnimatePopulatorShaderFloatProperty>();
        glow->maskableGraphic = platform::Ref<platform::MaskableGraphic>(image);
        glow->shaderPropertyName = "_Glow";
        populator = glow;
        break;
      }
    }
    populator->animationData = node;
    populator->curve = curve;
    nodes.push_back(node);
    populators.push_back(populator);
  }
  setup.Frames(3);
  if (!setup.AllSetUp(state, populators)) return;
  // The nodes are not in a tree, so the pass moves their time itself.
  auto pass = [&] {
    // Time moves before the populators poll, so each OnUpdate sees a node that has advanced by one
    // 60 Hz frame since the last pass.
    for (const auto& node : nodes) node->Advance(1.0f / 60);
    for (ui::UiPopulator* populator : populators) populator->OnUpdate();
  };
  for (int i = 0; i < 3; ++i) pass();
  const AllocationScope allocations;
  for (auto _ : state) pass();
  Report(state, allocations, kCount);
}
BENCHMARK(BM_PolledAnimatePopulatorsFrame);

}  // namespace
}  // namespace tv::bench
