// The text populators' refresh, their per-frame hot path: 1,000 populators
// over localised texts longer than a short-string buffer, refreshed with no
// change (plain, upper-case, rich with a word reveal: warm refreshes must
// allocate nothing), and refreshed after each node's text changed (a new
// string reaches the widget); ns and allocations per populator.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/text.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/populators/text_populators.hpp"
#include "ui/startup/register_types.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::bench {

// Measures how much a text populator costs per refresh, both when nothing changed and when its
// node received a new key. A small UI manager and an initialiser that acquires it bring up enough
// of the framework for localisation to work. Setup files one text node per populator in a tree,
// initialises the tree with the manager and builds the labels; the benchmarks then either call the
// populators directly or step the whole engine. All of them share Counters, which turns totals
// into figures for one populator.
class TextBenchUiManager final : public ui::UiManager {
  TV_REFLECTABLE(TextBenchUiManager);

 public:
  TextBenchUiManager() = default;
};
TV_TYPE(tv::bench::TextBenchUiManager, ui::UiManager, "Tarvolin.Bench")
TV_TYPE_END

class TextBenchInitialiser final : public media::MediaStartupInitialiser {
  TV_REFLECTABLE(TextBenchInitialiser);

 public:
  TextBenchInitialiser() = default;

 protected:
  void OnInitialise() override {
    // The base class runs first, so the media start-up is done before the UI manager is acquired.
    media::MediaStartupInitialiser::OnInitialise();
    AcquireManager<TextBenchUiManager>();
  }
};
TV_TYPE(tv::bench::TextBenchInitialiser, media::MediaStartupInitialiser, "Tarvolin.Bench")
TV_TYPE_END

namespace {

using platform::testing::AllocationScope;
using ui::populators::UiTextPopulatorCommon;

// Counts nodes and populators alike, since populator i reads node i, and is also the divisor in
// Counters.
constexpr int kPopulators = 1000;

// Every key translates to a sentence well past the short-string buffer.
class SentenceConverter final : public framework::ILocalisationConverter {
 public:
  std::string Language() override { return "en"; }
  std::string LanguageCode() override { return "en"; }
  std::string ConvertLocalisationText(const std::string& key) override {
    // The prefix alone is 36 characters, more than the 15 or 22 that common std::string
    // implementations hold inline, so copying such a text needs heap storage.
    return "Collect the reward waiting for you: " + key;
  }
};

// Plain and UpperCase use the same populator and widget and differ in the display mode alone;
// RichWords uses another pair of types.
enum class Kind { Plain, UpperCase, RichWords };

struct Setup {
  Setup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes,
              [](platform::TypeRegistry& r) {
                r.Add<TextBenchUiManager>();
                r.Add<TextBenchInitialiser>();
              }});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  // A member rather than a local of Start, because the manager is given its address and the
  // refreshes come after Start has returned.
  SentenceConverter converter;
  platform::AssetRef<ui::UiDataStorageAsset> tree = ui::UiDataStorageAsset::Create();
  std::vector<platform::AssetRef<ui::UiDataStorageNodeText>> nodes;
  std::vector<ui::UiPopulator*> populators;

  // The order matters: the manager exists after the first frames, the converter is set before the
  // tree is initialised, and the nodes are in place before the populators point at them.
  void Start(Kind kind) {
    engine.Boot();
    auto* init = platform::SceneObject::Create("Initialiser")->AddComponent<TextBenchInitialiser>();
    // Gives the initialiser frames in which to run OnInitialise, which acquires the manager
    // fetched on the next line.
    Frames(3);
    auto& manager = init->GetManager<TextBenchUiManager>();
    manager.SetLocalisationConverter(&converter);
    for (int i = 0; i < kPopulators; ++i) {
      auto node = platform::DataObject::CreateInstance<ui::UiDataStorageNodeText>();
      // The index keeps the identifiers distinct within the one tree.
      node->identifier = "text" + std::to_string(i);
      node->text.SetValue(std::string("key_") + std::to_string(i));
      tree->FileNode(node);
      nodes.push_back(node);
    }
    // Comes after all nodes are filed and the converter is set, so that initialisation finds both.
    tree->Initialise(&manager);
    auto* canvasObject = platform::SceneObject::Create("Canvas");
    auto& root = *canvasObject->AddComponent<platform::RectTransform>();
    canvasObject->AddComponent<platform::Canvas>();
    for (int i = 0; i < kPopulators; ++i) {
      platform::SceneObject* o = platform::SceneObject::Create("Label", root);
      o->AddComponent<platform::RectTransform>()->set_sizeDelta({300, 40});
      if (kind == Kind::RichWords) {
        auto* label = o->AddComponent<ui::TarvolinRichText>();
        auto* p = o->AddComponent<ui::populators::UiRichTextPopulator>();
        // The reference, the widget and the mode are all set before the next engine step.
        p->textData = nodes[std::size_t(i)];
        p->text = platform::Ref<platform::RichTextLabel>(label);
        p->displayMode = ui::populators::RichTextDisplayMode::Words;
        populators.push_back(p);
      } else {
        auto* text = o->AddComponent<platform::Text>();
        auto* p = o->AddComponent<ui::populators::UiTextPopulator>();
        p->textData = nodes[std::size_t(i)];
        p->text = platform::Ref<platform::Text>(text);
        if (kind == Kind::UpperCase) p->mode = UiTextPopulatorCommon::DisplayMode::UpperCase;
        populators.push_back(p);
      }
    }
    // Lets the populators set themselves up and write their first texts outside the measurement.
    Frames(3);
  }
  // Calls the populators directly, without the layout and other work of an engine step.
  void RefreshAll() {
    for (ui::UiPopulator* p : populators) p->OnUpdate();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
};

// Call after the state loop, when the iteration count is final.
void Counters(benchmark::State& state, const AllocationScope& allocations) {
  const double refreshes = static_cast<double>(state.iterations()) * kPopulators;
  // An inverted rate is time divided by the value, and the factor 1e-9 turns seconds into
  // nanoseconds: 100 iterations are 100,000 refreshes, and in 0.01 s that gives 100 ns each.
  state.counters["ns/populator"] =
      benchmark::Counter(refreshes * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/populator"] = benchmark::Counter(static_cast<double>(allocations.count()) / refreshes);
}

void BM_TextPopulatorRefreshUnchanged(benchmark::State& state, Kind kind) {
  Setup setup;
  setup.Start(kind);
  // SkipWithError keeps the state loop below from iterating, so a failed set-up yields no timing.
  if (!setup.populators.front()->WasSetup()) state.SkipWithError("the populators did not set up");
  // Warm-up before the allocation scope opens, so buffers that grow on first use are not counted.
  for (int i = 0; i < 3; ++i) setup.RefreshAll();
  const AllocationScope allocations;
  for (auto _ : state) setup.RefreshAll();
  Counters(state, allocations);
}
BENCHMARK_CAPTURE(BM_TextPopulatorRefreshUnchanged, plain, Kind::Plain);
BENCHMARK_CAPTURE(BM_TextPopulatorRefreshUnchanged, upper_case, Kind::UpperCase);
BENCHMARK_CAPTURE(BM_TextPopulatorRefreshUnchanged, rich_word_reveal, Kind::RichWords);

// Each node's key flips between two before every refresh, so every refresh
// writes a new string into its widget.
void BM_TextPopulatorRefreshChanged(benchmark::State& state) {
  Setup setup;
  setup.Start(Kind::Plain);
  // Both sets are built in advance so that composing keys is not measured. The longest,
  // "other_999", has nine characters and fits the usual inline string buffer, unlike the
  // translated text.
  std::vector<std::string> keys[2];
  for (int i = 0; i < kPopulators; ++i) {
    keys[0].push_back("key_" + std::to_string(i));
    keys[1].push_back("other_" + std::to_string(i));
  }
  int flip = 0;
  const AllocationScope allocations;
  for (auto _ : state) {
    // The first iteration selects set 1, which differs from the "key_" texts written by Start, so
    // even the first refresh sees a change.
    flip ^= 1;
    // Lies inside the timed loop, so the figures include setting the nodes as well as refreshing
    // the widgets.
    for (int i = 0; i < kPopulators; ++i) setup.nodes[std::size_t(i)]->text.SetValue(keys[flip][std::size_t(i)]);
    setup.RefreshAll();
  }
  Counters(state, allocations);
}
BENCHMARK(BM_TextPopulatorRefreshChanged);

// The whole engine frame with 1,000 polled text populators whose texts do not change.
void BM_TextPopulatorFrameUnchanged(benchmark::State& state) {
  Setup setup;
  setup.Start(Kind::Plain);
  setup.Frames(3);
  const AllocationScope allocations;
  // Times the full step, yet Counters still divides by the populator count, so each populator's
  // figure carries its share of the rest of the frame.
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  Counters(state, allocations);
}
BENCHMARK(BM_TextPopulatorFrameUnchanged);

}  // namespace
}  // namespace tv::bench
