// Automatic layout: one rebuild of a vertical group of 100 children (plain
// layout elements, with a scaled and an orientation-led group for the
// framework's passes), and a whole frame in which nothing is dirty, which must
// do no layout work and allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/startup/register_types.hpp"
#include "ui/widgets/layout_groups.hpp"

namespace tv::bench {
namespace {

using platform::testing::AllocationScope;

// LayoutSetup builds a canvas with one layout group of the requested type, fills it with rows of
// varied heights and steps a few frames so that the first layout is done. The rebuild benchmarks
// then mark the group and run the layout rebuilder directly, without the rest of a frame, while
// the quiet one steps the engine with nothing marked. Both kinds test the rebuilder's last count
// after the loop, so a run that did the wrong amount of work is reported as an error.
constexpr int kChildren = 100;

struct LayoutSetup {
  // A constructor's template argument cannot be written out at the call, so it is deduced from a
  // typed null pointer. The default argument cannot supply the type, so callers must pass the
  // pointer.
  template <class Group>
  explicit LayoutSetup(Group* = nullptr) {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes});
    engine.Boot();
    auto* canvasObject = platform::SceneObject::Create("Canvas");
    canvasObject->AddComponent<platform::RectTransform>();
    canvasObject->AddComponent<platform::Canvas>();
    platform::SceneObject* o = platform::SceneObject::Create("Group", canvasObject->transform());
    root = o->AddComponent<platform::RectTransform>();
    root->set_sizeDelta({600, 4000});
    group = o->AddComponent<Group>();
    group->set_spacing(4);
    group->set_padding({8, 8, 8, 8});
    group->set_childForceExpandHeight(false);
    for (int i = 0; i < kChildren; ++i) {
      platform::SceneObject* child = platform::SceneObject::Create("Row", *root);
      child->AddComponent<platform::RectTransform>();
      auto* e = child->AddComponent<platform::LayoutElement>();
      e->set_minHeight(20);
      // The preferred heights run from 30 to 36 and add up to 3295. With 99 gaps of 4 and 16 of
      // padding that makes 3707, so 293 of the group's 4000 units are left over.
      e->set_preferredHeight(float(30 + i % 7));
      e->set_flexibleHeight(float(i % 3));
    }
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  }
  platform::LayoutRebuilder& Rebuilder() { return platform::LayoutRebuilder::Of(engine); }

  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  platform::RectTransform* root = nullptr;
  // Held by the common base, so any group type passed to the constructor must derive from it.
  platform::HorizontalOrVerticalLayoutGroup* group = nullptr;
};

void Counters(benchmark::State& state, const AllocationScope& allocations) {
  // Read before the counters map grows, or its own node counts as the loop's.
  const double allocated = static_cast<double>(allocations.count());
  const double passes = static_cast<double>(state.iterations());
  // A rate over elapsed seconds, inverted: 500 passes in 0.01 s give 0.0005 / 0.01 = 0.05, so 20
  // microseconds per pass.
  state.counters["us/pass"] = benchmark::Counter(passes * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/pass"] = benchmark::Counter(allocated / passes);
}

template <class Group>
void RebuildLoop(benchmark::State& state) {
  LayoutSetup setup(static_cast<Group*>(nullptr));
  // The cost depends on the number of children, so a group that had missed some would give a
  // misleading time.
  if (setup.group->rectChildren().size() != kChildren) state.SkipWithError("the group does not lay out every child");
  const AllocationScope allocations;
  for (auto _ : state) {
    // The mark must come first, as it gives PerformLayout the work to do; it is part of the timed
    // pass.
    platform::LayoutRebuilder::MarkLayoutForRebuild(*setup.root);
    setup.Rebuilder().PerformLayout();
  }
  Counters(state, allocations);
  // Zero would mean that the mark had no effect, and more than one that other groups were timed as
  // well.
  if (setup.Rebuilder().lastRebuildCount() != 1) state.SkipWithError("the marked group was not rebuilt");
}

void BM_LayoutRebuildVertical100(benchmark::State& state) { RebuildLoop<platform::VerticalLayoutGroup>(state); }
BENCHMARK(BM_LayoutRebuildVertical100);

void BM_LayoutRebuildScaledTarvolin100(benchmark::State& state) { RebuildLoop<ui::ScaledTarvolinLayoutGroup>(state); }
BENCHMARK(BM_LayoutRebuildScaledTarvolin100);

void BM_LayoutQuietFrame100(benchmark::State& state) {
  LayoutSetup setup(static_cast<platform::VerticalLayoutGroup*>(nullptr));
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  Counters(state, allocations);
  // Looks at the last frame stepped; any rebuild there means that the layout had not settled.
  if (setup.Rebuilder().lastRebuildCount() != 0) state.SkipWithError("a quiet frame rebuilt a layout");
}
BENCHMARK(BM_LayoutQuietFrame100);

}  // namespace
}  // namespace tv::bench
