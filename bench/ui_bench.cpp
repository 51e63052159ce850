// The UI manager's per-frame work: the late-phase occlusion test over five
// open panels of four occluders each, and one input-module pass with a held
// touch over an overlay canvas of 200 raycast targets. Warm passes must
// allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/input/standalone_input_module_extended.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::bench {

// Times two pieces of UI work apart from the engine frame: the manager's late pass over open
// panels, and the event system's processing of a held touch. Panels come from scene text generated
// in memory, which the engine reads through an extra source, so no files on disk are needed for
// them. Setup boots the engine and fetches the manager; the occlusion run then loads the panels,
// while the input run builds its own canvas of targets. Both check that the scene is as intended,
// so an empty one is not reported as a fast one.
class BenchUiManager final : public ui::UiManager {
  TV_REFLECTABLE(BenchUiManager);

 public:
  BenchUiManager() = default;
  // Lets the benchmark run the late pass by itself, without stepping the engine.
  void LateFrame() { OnLateFrame(); }
};
TV_TYPE(tv::bench::BenchUiManager, ui::UiManager, "Tarvolin.Bench")
TV_TYPE_END

class BenchUiInitialiser final : public media::MediaStartupInitialiser {
  TV_REFLECTABLE(BenchUiInitialiser);

 public:
  BenchUiInitialiser() = default;

 protected:
  void OnInitialise() override {
    // The base class goes first, so the media start-up is done before the UI manager is acquired.
    media::MediaStartupInitialiser::OnInitialise();
    AcquireManager<BenchUiManager>();
  }
};
TV_TYPE(tv::bench::BenchUiInitialiser, media::MediaStartupInitialiser, "Tarvolin.Bench")
TV_TYPE_END

namespace {

using platform::testing::AllocationScope;

// Five panels of four make 20 occluders; the 200 targets fill ten rows of 20.
constexpr int kPanels = 5, kOccluders = 4, kTargets = 200;

std::string PanelScene(int index) {
  std::string occluders, refs;
  for (int i = 0; i < kOccluders; ++i) {
    // Two ids for each occluder, the even one for its image and the next for the Occluder
    // component: i = 2 gives 104 and 105. Starting at 100 keeps them clear of the fixed ids 1 to
    // 11 used below.
    const int id = 100 + i * 2;
    // The separator is left out before the first entry because these references fill a list of
    // their own. The occluder objects below always begin with a comma, as they follow the
    // EventSystem child.
    refs += (i ? ", " : "") + std::string(R"({ "ref": )") + std::to_string(id + 1) + " }";
    // Small squares well inside the screen, all apart: the union grows with each.
    occluders += R"(, { "name": "Occluder", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [)" + std::to_string(100 + 150 * i) + ", " + std::to_string(200 + 250 * index) +
                 R"(], "sizeDelta": [100, 100] }, "components": [
        { "id": )" + std::to_string(id) + R"(, "type": "Image" },
        { "id": )" + std::to_string(id + 1) + R"(, "type": "Occluder", "fields": { "image": { "ref": )" +
                 std::to_string(id) + " } } } ] }";
  }
  // The same name appears in the source path in Setup and in the Load call; all three must stay
  // alike.
  const std::string name = "uiscene_bench" + std::to_string(index);
  return R"({ "kind": "scene", "name": ")" + name + R"(", "objects": [
    { "id": 1, "name": "Panel", "rect": {}, "components": [
        { "id": 2, "type": "UiPanel", "fields": { "dataStorage": { "ref": 3 }, "eventSystem": { "ref": 11 },
            "secondaryDataStorageList": [], "occluders": [)" + refs + R"(], "canvases": [{ "ref": 4 }] } },
        { "id": 3, "type": "UiDataStorage", "fields": { "asset": { "asset": "ui/data/bench" } } },
        { "id": 4, "type": "Canvas" } ],
      "children": [ { "id": 10, "name": "EventSystem", "components": [ { "id": 11, "type": "EventSystem" } ] })" +
         occluders + " ] } ] }";
}

struct Setup {
  Setup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, [](platform::TypeRegistry& r) {
                r.Add<BenchUiManager>();
                r.Add<BenchUiInitialiser>();
              }});
  }
  // Must stay above engine: members are initialised in declaration order, and the engine's
  // initialiser reads this one.
  std::shared_ptr<platform::MemorySource> files = [] {
    auto source = std::make_shared<platform::MemorySource>();
    // One asset with no entries serves all the panels, so they bring no data nodes of their own.
    source->Add("ui/data/bench.asset.json",
                R"({ "kind": "asset", "type": "UiDataStorageAsset", "fields": { "mapEntryList": [] }, "objects": [] })");
    for (int i = 0; i < kPanels; ++i) {
      source->Add("scenes/uiscene_bench" + std::to_string(i) + ".scene.json", PanelScene(i));
    }
    return source;
  }();
  platform::Engine engine{[this] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    config.extraSources = {files};
    return config;
  }()};
  // Null until Start has run; borrowed from the initialiser, not owned here.
  BenchUiManager* ui = nullptr;

  void Start() {
    engine.Boot();
    auto* init = platform::SceneObject::Create("Initialiser")->AddComponent<BenchUiInitialiser>();
    // The manager is fetched after these frames, in which the initialiser acquires it.
    Frames(3);
    ui = &init->GetManager<BenchUiManager>();
  }
  void OpenPanels() {
    for (int i = 0; i < kPanels; ++i) {
      // The operation object is not kept. The frames stepped afterwards give the loads time to
      // finish, and the caller checks the number of open panels.
      ui->Load<ui::UiManager::Panel>(
          "uiscene_bench" + std::to_string(i),
          std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<ui::UiManager::Panel>>>());
    }
    Frames(10);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
};

void Counters(benchmark::State& state, const AllocationScope& allocations) {
  const double passes = static_cast<double>(state.iterations());
  // An inverted rate is time divided by the value, and 1e-6 turns seconds into microseconds: 1,000
  // passes in 0.005 s give 5 us each.
  state.counters["us/frame"] = benchmark::Counter(passes * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / passes);
}

void BM_UiOcclusionFiveByFour(benchmark::State& state) {
  Setup setup;
  setup.Start();
  setup.OpenPanels();
  if (setup.ui->OpenPanelNames().size() != kPanels) state.SkipWithError("the panels did not open");
  // Warm passes before the allocation scope opens, so that first-use growth is not counted.
  for (int i = 0; i < 3; ++i) setup.ui->LateFrame();
  const AllocationScope allocations;
  for (auto _ : state) setup.ui->LateFrame();
  Counters(state, allocations);
  // Read after the counters are taken, so it checks the outcome of the timed passes without adding
  // to their allocation count.
  if (!setup.ui->IsScreenOccluded()) state.SkipWithError("the occluders do not cover the screen");
}
BENCHMARK(BM_UiOcclusionFiveByFour);

void BM_UiInputModuleOneTouch200Targets(benchmark::State& state) {
  Setup setup;
  setup.Start();
  auto* canvasObject = platform::SceneObject::Create("Canvas");
  auto& root = *canvasObject->AddComponent<platform::RectTransform>();
  canvasObject->AddComponent<platform::Canvas>();
  canvasObject->AddComponent<platform::StandardRaycaster>();
  for (int i = 0; i < kTargets; ++i) {
    platform::SceneObject* o = platform::SceneObject::Create("Target", root);
    auto* rt = o->AddComponent<platform::RectTransform>();
    // With both anchors at one corner, size and position are plain distances that do not stretch
    // with the canvas.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_sizeDelta({60, 60});
    // Columns are 50 apart and rows 150, so targets 60 wide overlap their neighbours in a row.
    // Target 45 is in column 5 of row 2, at (290, 400).
    rt->set_anchoredPosition({float(40 + (i % 20) * 50), float(100 + (i / 20) * 150)});
    o->AddComponent<platform::Image>();
  }
  // The same numbers as the position of target 90, column 10 of row 4: 40 + 500 and 100 + 600.
  setup.engine.Input().TouchDown(0, {540, 700});
  // The press must go through some frames before the event system can say what lies under pointer
  // 0.
  setup.Frames(5);
  platform::EventSystem* events = setup.ui->uiEventSystem();
  if (!events->IsPointerOverObject(0)) state.SkipWithError("the touch is over nothing");
  // Processes the held touch directly, first to warm the buffers and then in the timed loop, so
  // the rest of the engine frame is not measured.
  for (int i = 0; i < 3; ++i) events->Process();
  const AllocationScope allocations;
  for (auto _ : state) events->Process();
  Counters(state, allocations);
}
BENCHMARK(BM_UiInputModuleOneTouch200Targets);

}  // namespace
}  // namespace tv::bench
