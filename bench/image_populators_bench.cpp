// The polled image populators' per-frame work: 100 of them, the six kinds in
// turn (sequence by real time, manual sequence, raw image, outline, material
// copy with a colour and a float, phase image), every node value assigned.
// Warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/outline.hpp"
#include "platform/uikit/raw_image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/populators/image_populators.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::bench {
namespace {

using platform::AssetRef;
using platform::Ref;

// Start boots the engine, fills one set of data nodes and creates the populators under a canvas,
// each wired by hand to its target component and its node. A few engine frames then let them set
// themselves up, which the benchmark checks before it measures. The timed work is Pass, which
// calls the populators directly and leaves out the rest of the engine's frame. Populators of the
// same kind share a node, and both sequence kinds read the same one.
constexpr int kPopulators = 100;

// The sprite covers the whole of its own texture, one texel high. Callers pass different widths,
// so no two sprites have the same size.
AssetRef<platform::Sprite> MakeSprite(int width) {
  auto texture = AssetRef<platform::Texture2D>(std::make_shared<platform::Texture2D>(width, 1));
  return platform::Sprite::Create(texture, platform::Rect(0, 0, static_cast<float>(width), 1));
}

struct ImageSetup {
  // Only registers the types; Start must run before Pass has anything to update.
  ImageSetup() {
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  // Declared after the engine, so these references are released before the engine is destroyed.
  AssetRef<ui::UiDataStorageNodeImageSequence> sequence;
  AssetRef<ui::UiDataStorageNodeRawImage> raw;
  AssetRef<ui::UiDataStorageNodeOutline> edge;
  AssetRef<ui::UiDataStorageNodeMaterial> shader;
  AssetRef<ui::UiDataStorageNodeImage> look;
  // Plain pointers that own nothing, in order of creation.
  std::vector<ui::UiPopulator*> populators;

  void Nodes() {
    sequence = platform::DataObject::CreateInstance<ui::UiDataStorageNodeImageSequence>();
    // The node is given the list through a shared pointer, so both sequence kinds work from one
    // list of eight sprites.
    auto sprites = std::make_shared<std::vector<AssetRef<platform::Sprite>>>();
    for (int i = 1; i <= 8; ++i) sprites->push_back(MakeSprite(i));
    sequence->spriteArray.SetValue(sprites);
    sequence->colour.SetValue(platform::Color::red);
    sequence->disabled.SetValue(false);
    sequence->speed.SetValue(30.0f);
    // Must stay within the eight sprites, so from 0 to 7.
    sequence->index.SetValue(3);
    raw = platform::DataObject::CreateInstance<ui::UiDataStorageNodeRawImage>();
    raw->texture.SetValue(AssetRef<platform::Texture2D>(std::make_shared<platform::Texture2D>(2, 2)));
    edge = platform::DataObject::CreateInstance<ui::UiDataStorageNodeOutline>();
    edge->colour.SetValue(platform::Color::blue);
    shader = platform::DataObject::CreateInstance<ui::UiDataStorageNodeMaterial>();
    // Each shader value is a list entry that carries its own property name, so the entry must
    // exist before its name and value are set.
    shader->colourShaderValue.resize(1);
    shader->colourShaderValue[0].shaderName = "_Color";
    shader->colourShaderValue[0].SetValue(platform::Color::green);
    shader->floatShaderValue.resize(1);
    shader->floatShaderValue[0].shaderName = "_Glow";
    shader->floatShaderValue[0].SetValue(0.5f);
    look = platform::DataObject::CreateInstance<ui::UiDataStorageNodeImage>();
    look->sprite.SetValue(MakeSprite(9));
    look->colour.SetValue(platform::Color::yellow);
  }

  // The populator is added before its target and data are assigned, so it has neither at the
  // moment it is added. Kinds 0 to 4 have their own case and the default takes the rest, which
  // here is only 5.
  ui::UiPopulator* Add(platform::SceneObject& o, int kind) {
    using namespace ui::populators;
    switch (kind) {
      case 0: {
        auto* p = o.AddComponent<UiImageSequencePopulator>();
        p->image = Ref<platform::Image>(o.AddComponent<platform::Image>());
        p->imageSequenceData = sequence;
        return p;
      }
      case 1: {
        auto* p = o.AddComponent<UiManualImageSequencePopulator>();
        p->image = Ref<platform::Image>(o.AddComponent<platform::Image>());
        p->imageSequenceData = sequence;
        return p;
      }
      case 2: {
        auto* p = o.AddComponent<UiRawImagePopulator>();
        p->rawImage = Ref<platform::RawImage>(o.AddComponent<platform::RawImage>());
        p->imageData = raw;
        return p;
      }
      case 3: {
        // Gives the object a graphic besides the outline; the populator is pointed only at the
        // outline.
        o.AddComponent<platform::Image>();
        auto* p = o.AddComponent<UiOutlinePopulator>();
        p->outline = Ref<platform::Outline>(o.AddComponent<platform::Outline>());
        p->outlineData = edge;
        return p;
      }
      case 4: {
        auto* p = o.AddComponent<UIMaterialPopulator>();
        p->graphics = Ref<platform::Graphic>(o.AddComponent<platform::Image>());
        p->graphicsData = shader;
        return p;
      }
      default: {
        auto* p = o.AddComponent<UiPhasePopulatorImage>();
        p->image = Ref<platform::Image>(o.AddComponent<platform::Image>());
        p->phaseTransform = Ref<platform::Transform>(&o.transform());
        // Three states, of which only the middle one has image data; states 0 and 2 keep their
        // defaults.
        p->stateList.resize(3);
        p->stateList[1].imageData = look;
        return p;
      }
    }
  }

  // The order matters: the engine is booted before nodes and objects are created, and the nodes
  // are filled before Add hands them out.
  void Start() {
    engine.Boot();
    Nodes();
    platform::SceneObject* canvas = platform::SceneObject::Create("Canvas");
    auto& root = *canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    for (int i = 0; i < kPopulators; ++i) {
      platform::SceneObject* o = platform::SceneObject::Create("Image " + std::to_string(i), root);
      o->AddComponent<platform::RectTransform>()->set_sizeDelta({40, 40});
      // The kinds take turns: 100 = 16 * 6 + 4, so kinds 0 to 3 get 17 populators each and kinds 4
      // and 5 get 16.
      populators.push_back(Add(*o, i % 6));
    }
    // Gives the populators frames in which to set up, which the benchmark checks before timing.
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  }
  // What the frame loop runs for them.
  void Pass() {
    // Goes through them in creation order, so neighbouring calls are of different kinds.
    for (ui::UiPopulator* populator : populators) populator->OnUpdate();
  }
};

void BM_ImagePopulatorsPolledFrame(benchmark::State& state) {
  ImageSetup setup;
  setup.Start();
  // A populator that is not set up would make the pass look cheaper than it is, so the benchmark
  // ends here.
  if (!AllSetUp(state, setup.populators)) return;
  RunFrames(state, [&setup] { setup.Pass(); }, 3, kPopulators, "ns/populator");
}
BENCHMARK(BM_ImagePopulatorsPolledFrame);

}  // namespace
}  // namespace tv::bench
