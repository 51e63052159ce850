// The main menu's small widgets in a frame: the random-reward button
// wandering through its area with the selector that shows it, and 20 bounce
// and 20 badge populators polled every frame (half the bounces playing their
// authored clip, set to loop so they never rest; the badges some shown, some
// hidden). The route alone, stepped without widgets, is measured beside it.
// Nanoseconds per frame; warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
#include "platform/core/random.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "template/ui/badge_populator.hpp"
#include "template/ui/bounce_populator.hpp"
#include "template/ui/random_reward_advert.hpp"
#include "template/ui/random_reward_route.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::bench {
namespace {

using platform::Vector2;
using platform::testing::AllocationScope;

// MenuWidgets builds the widgets under one canvas, gives each populator its own data node and
// keeps the populators in a list. After Start, Ready must confirm that they are set up and that
// the reward button is showing, or the benchmark gives up. One benchmark then steps the whole
// engine and another calls the listed populators directly, so the difference shows what the rest
// of the frame costs. The route benchmark uses no engine or widgets and feeds each position into
// the next step.
constexpr int kWidgets = 20;

struct MenuWidgets {
  MenuWidgets() {
    UseTypes({&app::RegisterTypes});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    config.resourceRoot = ResourcesFolder();
    return config;
  }()};
  std::vector<ui::UiPopulator*> populators;
  // Holds a reference to each node, so the nodes live as long as this setup.
  std::vector<platform::AssetRef<ui::UiDataStorageNode>> nodes;
  tmpl::UiIdleRandomRewardAdvertPopulator* button = nullptr;

  // Stores the node under its base type and returns it with its own type, so the caller can fill
  // in its fields.
  template <class T>
  platform::AssetRef<T> Node() {
    auto node = platform::DataObject::CreateInstance<T>();
    nodes.push_back(node);
    return node;
  }
  // Creates an object with a sized rectangle under the parent. Callers add further components
  // through the returned rectangle's scene object.
  static platform::RectTransform& Rect(const std::string& name, Vector2 size, platform::Transform& parent) {
    auto* rect = platform::SceneObject::Create(name, parent)->AddComponent<platform::RectTransform>();
    rect->set_sizeDelta(size);
    return *rect;
  }

  void Start() {
    engine.Boot();
    platform::SceneObject* canvasObject = platform::SceneObject::Create("Canvas");
    auto& root = *canvasObject->AddComponent<platform::RectTransform>();
    canvasObject->AddComponent<platform::Canvas>();
    engine.Input().MouseMove({100, 100});

    platform::RectTransform& area = Rect("Area", {1000, 600}, root);
    platform::RectTransform& buttonRect = Rect("Button", {80, 80}, area);
    // Switched off so that the data and pause times are in place before the button becomes active.
    // Start does not switch it back on itself; Ready tests whether that has happened.
    buttonRect.sceneObject().SetActive(false);
    button = buttonRect.sceneObject().AddComponent<tmpl::UiIdleRandomRewardAdvertPopulator>();
    button->randomRewardAdvertData = Node<tmpl::UiDataStorageNodeIdleRandomRewardAdvert>();
    // Short pauses: the button is mostly on the move.
    button->waitTimeMinimum = 0.1f;
    button->waitTimeMaximum = 0.2f;
    auto selector = Node<ui::UiDataStorageNodeSelectorToggle>();
    selector->CurrentBooleanState(true);
    auto* shower = Rect("Selector", {10, 10}, root).sceneObject().AddComponent<tmpl::UiSelectorPopulatorRandomAdvert>();
    shower->selectorData = selector;
    shower->onState = "On";
    // Links the selector to the button, which therefore has to be created first.
    shower->randomAdvert = platform::Ref<tmpl::UiIdleRandomRewardAdvertPopulator>(button);
    // The selector comes before the button, so a direct pass refreshes it first. With 20 bounces
    // and 20 badges the list grows to 42.
    populators = {shower, button};

    for (int i = 0; i < kWidgets; ++i) {
      platform::RectTransform& bounceRect = Rect("Bounce", {50, 50}, root);
      // Inactive until its node and animation value are set, so the populator does not become
      // active without data.
      bounceRect.sceneObject().SetActive(false);
      auto* bounce = bounceRect.sceneObject().AddComponent<tmpl::UiBouncePopulator>();
      bounce->bounceData = Node<tmpl::UiDataStorageNodeBounce>();
      // Even indices get the alert and odd ones none, so ten of each.
      bounce->bounceData->animation.SetValue(i % 2 == 0 ? tmpl::UiDataStorageNodeBounce::Animation::Alert
                                                        : tmpl::UiDataStorageNodeBounce::Animation::None);
      bounceRect.sceneObject().SetActive(true);
      populators.push_back(bounce);

      platform::RectTransform& holder = Rect("Holder", {50, 50}, root);
      auto* badge = Rect("Badge", {20, 20}, holder).sceneObject().AddComponent<tmpl::Badge>();
      badge->text = platform::Ref<ui::TarvolinRichText>(
          Rect("Label", {20, 20}, badge->transform()).sceneObject().AddComponent<ui::TarvolinRichText>());
      // The populator sits on the holder and not on the badge, so hiding the badge object leaves
      // the populator's own object active.
      auto* badgePopulator = holder.sceneObject().AddComponent<tmpl::UiBadgePopulator>();
      badgePopulator->badgeData = Node<tmpl::UiDataStorageNodeBadge>();
      // Counts go 0, 1, 2 in turn: seven badges have 0, seven have 1 and six have 2.
      badgePopulator->badgeData->count.SetValue(i % 3);
      badgePopulator->badge = platform::Ref<tmpl::Badge>(badge);
      populators.push_back(badgePopulator);
    }
    // Must come before the loop below, which passes over a bounce that has no animation yet.
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
    // The authored bounces play once; looped here so every frame has one to drive.
    for (ui::UiPopulator* p : populators) {
      // The list mixes four populator types; the cast gives null for those that are not bounces,
      // and they are skipped.
      auto* bounce = dynamic_cast<tmpl::UiBouncePopulator*>(p);
      if (bounce == nullptr || !bounce->animation) continue;
      // The name comes from the populator's own function, so it cannot drift from the one used
      // there. A missing state is passed over.
      const std::string name = tmpl::UiBouncePopulator::ClipName(tmpl::UiDataStorageNodeBounce::Animation::Alert);
      if (platform::AnimationState* s = bounce->animation->GetState(name)) s->set_wrapMode(platform::ClipWrapMode::Loop);
    }
  }
  // True only if every populator has been set up and the button, which Start left switched off, is
  // now active. Call it after Start, since the button pointer is null until then.
  bool Ready() const {
    for (const ui::UiPopulator* p : populators) {
      if (!p->WasSetup()) return false;
    }
    return button->sceneObject().IsActiveSelf();
  }
};

// A whole engine frame: the populators' refresh, the clips' advance, the rest of the frame loop.
void BM_MenuWidgetsFrame(benchmark::State& state) {
  MenuWidgets widgets;
  widgets.Start();
  if (!widgets.Ready()) {
    state.SkipWithError("the widgets did not set up");
    return;
  }
  // Sixty frames make one second, longer than the longest pause of 0.2, so the button has had time
  // to set off before allocations are counted.
  for (int i = 0; i < 60; ++i) widgets.engine.Step(1.0 / 60);
  const AllocationScope allocations;
  for (auto _ : state) widgets.engine.Step(1.0 / 60);
  const double frames = static_cast<double>(state.iterations());
  // A rate over elapsed seconds, inverted: 1000 frames in 0.01 s give 0.000001 / 0.01 = 0.0001, so
  // 10000 nanoseconds per frame.
  state.counters["ns/frame"] = benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / frames);
}
BENCHMARK(BM_MenuWidgetsFrame);

// The 42 populators' refreshes alone, as the frame loop calls them.
void BM_MenuWidgetsRefresh(benchmark::State& state) {
  MenuWidgets widgets;
  widgets.Start();
  if (!widgets.Ready()) {
    state.SkipWithError("the widgets did not set up");
    return;
  }
  // The engine is not stepped between passes, so the clips' advance and the other frame work stay
  // out of the time.
  auto pass = [&] {
    for (ui::UiPopulator* p : widgets.populators) p->OnUpdate();
  };
  for (int i = 0; i < 60; ++i) pass();
  const AllocationScope allocations;
  for (auto _ : state) pass();
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns/frame"] = benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.count()) / frames);
}
BENCHMARK(BM_MenuWidgetsRefresh);

// The route without widgets: one step of a wandering flight.
void BM_RandomRewardRouteStep(benchmark::State& state) {
  tmpl::RandomRewardRoute route;
  route.settings.waitTimeMinimum = 0.1f;
  route.settings.waitTimeMaximum = 0.2f;
  // A fixed seed, so every run draws the same random numbers and flies the same route.
  platform::Random random(1);
  // The corners go round the rectangle in order, starting at the origin; it has the same 1000 by
  // 600 size as the area in Start.
  const tmpl::RandomRewardRoute::Corners area = {Vector2(0, 0), Vector2(0, 600), Vector2(1000, 600), Vector2(1000, 0)};
  // Starts the flight and gives the first position, which the first step needs.
  Vector2 position = route.Trigger(area, {10, 10}, random);
  for (auto _ : state) {
    // Each step starts from the position the last one returned, so the flight carries on through
    // the whole loop.
    position = route.Step(position, 1.f / 60, random);
    // Keeps the compiler from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(position);
  }
  state.counters["ns/step"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RandomRewardRouteStep);

}  // namespace
}  // namespace tv::bench
