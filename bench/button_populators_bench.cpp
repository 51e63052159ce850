// The button populators' per-frame work with no input: 1,000 buttons, each
// refreshing its interactable flag and colours in the per-frame phase and
// handing its (empty) queue on in the late phase, with the back key watched
// and the second-finger cancel on. Warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/populators/button_populator.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::bench {
namespace {


constexpr int kButtons = 1000;

// Owns the engine and the scene under test. Construct it, call Start once to build and settle the
// scene, then call Pass for each measured frame; populators stays empty until Start, so an earlier
// Pass would do nothing.
struct ButtonSetup {
  ButtonSetup() {
    // Members are initialised before this body, so the engine object already exists here, but the
    // types are in the registry before Start boots it and creates components.
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes});
  }
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  std::vector<platform::AssetRef<ui::UiDataStorageNodeButton>> nodes;
  std::vector<ui::populators::UiButtonPopulator*> populators;

  void Start() {
    engine.Boot();
    platform::SceneObject* events = platform::SceneObject::Create("EventSystem");
    events->AddComponent<platform::EventSystem>();
    events->AddComponent<platform::StandardInputModule>();
    platform::SceneObject* canvas = platform::SceneObject::Create("Canvas");
    // The canvas's own transform is the parent passed for each button, which puts them all under
    // one canvas and one raycaster.
    auto& root = *canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<platform::StandardRaycaster>();
    for (int i = 0; i < kButtons; ++i) {
      platform::SceneObject* o = platform::SceneObject::Create("Button", root);
      auto* rt = o->AddComponent<platform::RectTransform>();
      rt->set_sizeDelta({40, 40});
      auto* image = o->AddComponent<platform::Image>();
      auto* button = o->AddComponent<platform::Button>();
      button->targetGraphic = platform::Ref<platform::Graphic>(image);
      auto node = platform::DataObject::CreateInstance<ui::UiDataStorageNodeButton>();
      node->backButtonMode = ui::UiDataStorageNodeButton::BackButtonMode::Back;
      node->colour.SetValue(platform::Color::red);
      node->disabledColour.SetValue(platform::Color::grey);
      node->holdDuration.SetValue(1.0f);
      auto* populator = o->AddComponent<ui::populators::UiButtonPopulator>();
      populator->button = platform::Ref<platform::Button>(button);
      populator->buttonData = node;
      populator->imageChangeFlags = ui::populators::UiInteractablePopulator::ImageChangeFlags::Colour;
      populator->multiTouchCancelsButtonInteraction = true;
      nodes.push_back(node);
      populators.push_back(populator);
    }
    // Frames for the populators to set themselves up in. The benchmark checks the outcome with
    // AllSetUp, because timing populators that are not ready would measure something else.
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  }
  // What the frame loop runs for them: the per-frame refresh, then the late hand-over.
  void Pass() {
    // Two full loops rather than one, so each populator has refreshed before the first one hands
    // over, as in separate phases of a frame.
    for (ui::populators::UiButtonPopulator* populator : populators) populator->OnUpdate();
    for (ui::populators::UiButtonPopulator* populator : populators) populator->OnLateFrame();
  }
};

void BM_ButtonPopulatorsIdleFrame(benchmark::State& state) {
  ButtonSetup setup;
  setup.Start();
  // The skip error is already recorded in state, so returning before the timing loop is enough.
  if (!AllSetUp(state, setup.populators)) return;
  // Pass calls the hooks directly instead of stepping the engine, so other engine work stays out
  // of the time. A pass of 50 us reports 50,000 / 1,000 = 50 ns per populator.
  RunFrames(state, [&setup] { setup.Pass(); }, 3, kButtons, "ns/populator");
}
BENCHMARK(BM_ButtonPopulatorsIdleFrame);

}  // namespace
}  // namespace tv::bench
