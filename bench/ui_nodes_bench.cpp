// The UI framework's hot paths: a frame of 1,000 polling populators (each
// reads a node's font size into its widget; the whole engine frame is timed,
// ns per populator, and warm frames must allocate nothing), and formatting a
// text with three placeholders.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/startup/register_types.hpp"

namespace {

using namespace tv;
using platform::testing::AllocationScope;

constexpr int kPopulators = 1000;

// Refresh dereferences the two readers unchecked, so it may run only after Setup has returned
// true. Until node is assigned, Setup returns false and makes nothing.
class SizePopulator : public ui::UiPopulator {
 public:
  platform::AssetRef<ui::UiDataStorageNodeRawText> node;
  float shown = 0;
  ui::UiDataStorageNode* Node() const override { return node.get(); }
  void Register(ui::UiDataStorageNode*) override {}

 protected:
  bool Setup() override {
    if (!node) return false;
    size = std::make_unique<FloatValue>(node->fontSize, 12.0f);
    colour = std::make_unique<ColourValue>(node->colour, platform::Color(1, 1, 1, 1));
    return true;
  }
  void Refresh() override {
    shown = size->Value();
    widgetColour = colour->Value();
  }

 private:
  std::unique_ptr<FloatValue> size;
  std::unique_ptr<ColourValue> colour;
  platform::Color widgetColour;
};

// Member initialisers run before the constructor body, so the engine already exists when the types
// are registered.
struct Setup {
  Setup() {
    bench::UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes});
  }
  // The lambda runs at once, so the config is complete before the engine is built in place from
  // it.
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
};

void BM_PollingPopulatorsFrame(benchmark::State& state) {
  Setup setup;
  std::vector<platform::AssetRef<ui::UiDataStorageNodeRawText>> nodes;
  for (int i = 0; i < kPopulators; ++i) {
    auto node = platform::DataObject::CreateInstance<ui::UiDataStorageNodeRawText>();
    node->fontSize.SetValue(float(i));
    // Indexes 0, 4, ... 996: 250 of the 1,000 nodes animate.
    if (i % 4 == 0) node->StartAnimator();  // some animated: OnAnimate then Refresh
    auto* populator = platform::SceneObject::Create("Label")->AddComponent<SizePopulator>();
    // Set before the first Step, so Setup finds a node once frames begin.
    populator->node = node;
    nodes.push_back(node);
  }
  // 120 steps of 1/60 s are two seconds of engine time, run before counting starts so that
  // start-up work stays out of both figures.
  setup.Frames(120);  // started and warm
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  const double frames = static_cast<double>(state.iterations());
  // The factor 1e-9 turns seconds into nanoseconds: 1,000 frames of 50 us take 0.05 s, the count
  // is 0.001, the rate 0.02, and its inverse 50 ns per populator.
  state.counters["ns/populator"] = benchmark::Counter(
      frames * kPopulators * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / frames);
}
BENCHMARK(BM_PollingPopulatorsFrame);

// The baseline: a frame with no scene objects added here. Subtract it from the populator frame to
// see what the populators themselves add.
void BM_EmptyFrameWithoutPopulators(benchmark::State& state) {
  Setup setup;
  setup.Frames(10);
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations.count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EmptyFrameWithoutPopulators);

// Takes the types and the engine from Setup but steps no frame: Format alone is timed.
void BM_FormatTextThreePlaceholders(benchmark::State& state) {
  Setup setup;
  auto text = platform::DataObject::CreateInstance<ui::UiDataStorageNodeRawText>();
  std::vector<platform::AssetRef<ui::UiDataStorageNodeStringValue>> sources;
  for (const char* id : {"player", "coins", "level"}) {
    auto source = platform::DataObject::CreateInstance<ui::UiDataStorageNodeStringValue>();
    // Each identifier matches a name in braces in original, so every placeholder has a source.
    source->identifier = id;
    source->value = std::string(id) + " value";
    text->substitutionList.emplace_back(source.get());
    sources.push_back(source);
  }
  text->prefix.SetValue(std::string("> "));
  const std::string original = "Well done {player}: {coins} coins at level {level}";
  // Opened after the sources and the prefix are set, so building them is not counted.
  const AllocationScope allocations;
  for (auto _ : state) benchmark::DoNotOptimize(text->Format(original));
  state.counters["allocs/format"] =
      benchmark::Counter(static_cast<double>(allocations.count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FormatTextThreePlaceholders);

}  // namespace
