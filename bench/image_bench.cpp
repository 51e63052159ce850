// Image drawing: rebuilding the mesh of a sliced and of a tiled image (the
// helper fill plus the copy into the renderer), recording the frame snapshot
// of an overlay canvas of 200 images, and a whole frame in which nothing is
// dirty. Warm passes must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/startup/register_types.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::bench {
namespace {

using platform::testing::AllocationScope;

// Each benchmark builds its own ImageSetup, which boots an engine with a canvas, and adds images
// under the canvas root through Add. Some frames are stepped first, so the first builds are over
// before an AllocationScope starts counting. The timed loop then either drives the canvas update
// registry directly, to time one stage alone, or steps the whole engine. Counters turns the totals
// into figures per pass.
constexpr int kImages = 200;

struct ImageSetup {
  // The engine member is already constructed when this body runs, but types are registered before
  // Boot. The canvas root and the texture must exist before Add uses them.
  ImageSetup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes});
    engine.Boot();
    auto* o = platform::SceneObject::Create("Canvas");
    root = o->AddComponent<platform::RectTransform>();
    o->AddComponent<platform::Canvas>();
    texture = platform::AssetRef<platform::Texture2D>(std::make_shared<platform::Texture2D>(64, 64));
    texture->wrapMode = platform::TextureWrapMode::Clamp;
  }
  // Every call makes a new sprite over the one shared 64 by 64 texture. A border of 16 on each
  // side leaves a centre of 64 - 2 * 16 = 32, while a zero border leaves the sprite undivided.
  ui::TarvolinImage& Add(platform::Vector2 size, platform::Vector4 border, ui::TarvolinImage::Type type) {
    platform::SceneObject* o = platform::SceneObject::Create("Image", *root);
    o->AddComponent<platform::RectTransform>()->set_sizeDelta(size);
    auto* image = o->AddComponent<ui::TarvolinImage>();
    image->set_sprite(platform::Sprite::Create(texture, platform::Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100, border));
    image->set_type(type);
    return *image;
  }
  platform::CanvasUpdateRegistry& Registry() { return platform::CanvasUpdateRegistry::Of(engine); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }

  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  platform::RectTransform* root = nullptr;
  platform::AssetRef<platform::Texture2D> texture;
};

void Counters(benchmark::State& state, const AllocationScope& allocations, int vertices) {
  const double passes = static_cast<double>(state.iterations());
  // The library divides the value by the elapsed seconds and then inverts it. For 1000 passes in
  // 0.002 s, 0.001 / 0.002 = 0.5, which inverts to 2 microseconds per pass.
  state.counters["us/pass"] = benchmark::Counter(passes * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(allocations.count()) / passes);
  state.counters["vertices"] = vertices;
}

void RebuildLoop(benchmark::State& state, ui::TarvolinImage& image, ImageSetup& setup) {
  // The mesh has to be built before its vertices are counted below.
  setup.Frames(2);
  const int vertices = static_cast<int>(image.canvasRenderer().mesh().vertices.size());
  const AllocationScope allocations;
  for (auto _ : state) {
    // Without a new mark in each iteration, later updates would find nothing to rebuild.
    image.SetVerticesDirty();
    setup.Registry().PerformUpdate();
  }
  Counters(state, allocations, vertices);
}

void BM_ImageMeshSliced(benchmark::State& state) {
  ImageSetup setup;
  auto& image = setup.Add({300, 120}, platform::Vector4(16, 16, 16, 16), ui::TarvolinImage::Type::Sliced);
  RebuildLoop(state, image, setup);
}
BENCHMARK(BM_ImageMeshSliced);

void BM_ImageMeshTiled(benchmark::State& state) {
  ImageSetup setup;
  // 32-unit tiles over 640 by 640 inside 16-unit borders: 20 by 20 tiles plus strips and corners.
  auto& image = setup.Add({672, 672}, platform::Vector4(16, 16, 16, 16), ui::TarvolinImage::Type::Tiled);
  RebuildLoop(state, image, setup);
}
BENCHMARK(BM_ImageMeshTiled);

void Populate200(ImageSetup& setup) {
  for (int i = 0; i < kImages; ++i) {
    auto& image = setup.Add({40, 40}, platform::Vector4::zero, ui::TarvolinImage::Type::Simple);
    // Twenty columns 50 apart and ten rows 150 apart keep the 40-unit images from overlapping.
    // Image 37 is in column 17 of row 1, at (350, -650).
    image.rectTransform()->set_anchoredPosition({float(-500 + (i % 20) * 50), float(-800 + (i / 20) * 150)});
  }
  setup.Frames(3);
}

void BM_FrameSnapshot200Images(benchmark::State& state) {
  ImageSetup setup;
  Populate200(setup);
  // A snapshot with fewer renderers would time less work than the name promises, so the run is
  // reported as an error instead.
  if (setup.Registry().lastSnapshot().renderers.size() != kImages) state.SkipWithError("not every image was recorded");
  const AllocationScope allocations;
  for (auto _ : state) setup.Registry().RecordSnapshot();
  Counters(state, allocations, static_cast<int>(setup.Registry().lastSnapshot().vertices.size()));
}
BENCHMARK(BM_FrameSnapshot200Images);

void BM_QuietFrame200Images(benchmark::State& state) {
  ImageSetup setup;
  Populate200(setup);
  const AllocationScope allocations;
  for (auto _ : state) setup.engine.Step(1.0 / 60);
  Counters(state, allocations, static_cast<int>(setup.Registry().lastSnapshot().vertices.size()));
  // Tested after the loop, so the test itself is not timed; it looks at the count left by the
  // latest update.
  if (setup.Registry().lastRebuildCount() != 0) state.SkipWithError("a quiet frame rebuilt a mesh");
}
BENCHMARK(BM_QuietFrame200Images);

}  // namespace
}  // namespace tv::bench
