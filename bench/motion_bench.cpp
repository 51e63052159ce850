// Per-frame costs of the motion and debug-GUI code: one interpolation with its
// error correction and callback, one spline evaluation, and one layout and render
// pass of a 24-element debug panel. Allocations per iteration must be 0 once warm.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/motion/hermite_spline3.hpp"
#include "framework/motion/interpolation.hpp"
#include "framework/motion/interpolators.hpp"
#include "media/debug/gui_elements.hpp"
#include "platform/core/delegate.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using namespace tv::framework;
using tv::platform::Vector3;
using tv::platform::testing::AllocationScope;
using Time = MonotonicInterpolationTime;

// Turns plain seconds into the interpolation's time type, so the benchmark sets every timestamp
// itself and reads no real clock.
Time At(double seconds) { return Time(MonotonicTime(TimeSpanFromSeconds(seconds))); }

void BM_InterpolationFrameHermiteCorrected(benchmark::State& state) {
  auto correction = std::make_shared<Vector3VelocityInterpolatorErrorCorrection>(TimeSpanFromSeconds(0.5));
  auto interpolation = Interpolation<Time, PositionVelocity>::Create<Vector3CubicHermiteInterpolator<Time>>(
      At(0), PositionVelocity(), correction);
  // Written by the update callback through a captured reference, so the interpolated value has an
  // observable use and the work behind it cannot be dropped.
  float sink = 0;
  interpolation->AddOnUpdate(tv::platform::Delegate<void(const Time&, const PositionVelocity&)>(
      &sink, [&sink](const Time&, const PositionVelocity& v) { sink += v.item1.x; }));
  double t = 0;
  // Adds samples at about 0.1, 0.2 and 0.3 s with x equal to the time, after the starting point at
  // 0. The timed loop then begins with several points already stored.
  for (int i = 0; i < 3; ++i) {
    t += 0.1;
    interpolation->AddDataPoint(At(t), PositionVelocity(Vector3(float(t), 0, 0), Vector3::one));
  }
  const AllocationScope allocations;
  int frame = 0;
  for (auto _ : state) {
    // With t at 0.3, frames 1 to 5 evaluate at 0.25. Frame 6 adds the sample at 0.4, restarts the
    // correction at 0.3 and evaluates at 0.35. The new sample has y = 1 where the warm-up samples
    // had 0, so the curve changes shape as well as moving on.
    if (++frame % 6 == 0) {  // a new sample every sixth frame, corrected
      t += 0.1;
      interpolation->AddDataPoint(At(t), PositionVelocity(Vector3(float(t), 1, 0), Vector3::one));
      interpolation->ResetErrorCorrection(At(t - 0.1));
    }
    // Half a sample interval behind the newest point, so the evaluation falls between two known
    // samples and does not extrapolate.
    interpolation->CalculateInterpolatedData(At(t - 0.05));
    benchmark::DoNotOptimize(sink);
  }
  state.counters["allocs_per_iter"] = double(allocations.count()) / double(state.iterations());
}
BENCHMARK(BM_InterpolationFrameHermiteCorrected);

void BM_SplineValueAndGradient(benchmark::State& state) {
  std::vector<HermiteSpline3::Node> nodes;
  // Makes 33 nodes at parameters 0, 1/32, up to 1. The y value cycles through 0, 1 and 2, so
  // neighbouring spans differ.
  for (int i = 0; i <= 32; ++i) nodes.emplace_back(Vector3(float(i), float(i % 3), 0), Vector3::forward, float(i) / 32);
  const HermiteSpline3 spline(nodes);
  float t = 0;
  const AllocationScope allocations;
  for (auto _ : state) {
    Vector3 value, gradient;
    spline.CalculateValueAndGradient(t, value, gradient);
    benchmark::DoNotOptimize(value);
    // The step is a little under half of the 1/32 node spacing, so a sweep visits the whole
    // spline. It takes about 73 steps to pass 1, and t then returns to 0, which keeps it within
    // the node range.
    t += 0.0137f;
    if (t > 1) t = 0;
  }
  state.counters["allocs_per_iter"] = double(allocations.count()) / double(state.iterations());
}
BENCHMARK(BM_SplineValueAndGradient);

class PanelHost : public tv::platform::Behaviour {
 public:
  // Not owned. It must be set before the first GUI pass, because OnImmediateGui dereferences it
  // without a check.
  tv::media::GuiElementVerticalGroup* root = nullptr;

 protected:
  void OnImmediateGui() override {
    tv::media::GuiPositioning area(10, 10, 600, 900);
    const tv::platform::Rect bounds = root->CalculateBounds(area);
    benchmark::DoNotOptimize(root->Render(bounds));
  }
};

// One engine frame whose GUI pass lays out and draws the panel.
void BM_DebugPanelLayoutAndRender(benchmark::State& state) {
  using namespace tv::media;
  tv::platform::EngineConfig config;
  config.workerThreads = 1;
  tv::platform::Engine engine(config);
  GuiElementVerticalGroup root(GuiFormat(tv::platform::Gui::skin().box));
  // Six rows of four elements give the 24 elements; the row groups and the root come on top of
  // that.
  for (int i = 0; i < 6; ++i) {
    auto& row = GuiElementHorizontalGroup::Create(root);
    GuiElementLabel::Create(row, GuiFormat("setting", std::nullopt, GuiPadding::zero, GuiAlignment::FixedWidth(120)));
    GuiElementToggle::Create(row, GuiFormat("on"), false);
    GuiElementSpacing::CreateDefault(row);
    GuiElementButton::Create(row, GuiFormat("reset this setting"), [] {});
  }
  tv::platform::SceneObject::Create("Panel")->AddComponent<PanelHost>()->root = &root;
  // These frames run before the allocation scope opens, so first-use allocations are not charged
  // to the measured ones.
  for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  const AllocationScope allocations;
  for (auto _ : state) engine.Step(1.0 / 60);
  state.counters["allocs_per_iter"] = double(allocations.count()) / double(state.iterations());
}
BENCHMARK(BM_DebugPanelLayoutAndRender)->Unit(benchmark::kMicrosecond);

}  // namespace
