// The selector populators' per-frame work while no state changes: 1,000 of
// them, ten kinds in turn (enable, alpha, image, image colour, template,
// animator bools, bool lists, slide, particles, scroll view), half bound to a
// bitmask selector in "A|C" and half to a plain one in "B". Warm frames must
// allocate nothing: a joined state is split only when its text changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/anim/animator.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/populators/selector_animation_populators.hpp"
#include "ui/populators/selector_populators.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::bench {

// Times what a settled selector populator costs when its selector has not moved. SelectorSetup
// registers the types, owns the engine and builds a few shared nodes, then hangs a thousand
// populators under one canvas, all reading one of two selector nodes. Start has to run before
// Pass: it boots the engine, creates the nodes the populators refer to and steps a few frames so
// that set-up work is over. The benchmark then calls the populators directly instead of stepping
// the engine, which keeps the rest of the frame out of the figure.
enum class BenchMarks { A = 1, B = 2, C = 4 };
// The values are separate bits, so A and C can be held together (1 + 4 = 5) and read as the joined
// text "A|C".
TV_FLAGS_ENUM(BenchMarks, A, B, C)

class BenchMarksSelector : public ui::UiDataStorageNodeSelectorBitmaskEnumeration<BenchMarks> {
  TV_REFLECTABLE(BenchMarksSelector);
};
TV_UI_SELECTOR_BITMASK_TYPE(BenchMarksSelector, "Tarvolin.Bench")

namespace {

using platform::AssetRef;
using platform::Ref;
using platform::SceneObject;
using namespace ui::populators;

// A thousand over ten kinds gives 100 of each kind, 50 on each of the two selector nodes.
constexpr int kPopulators = 1000;
// Has to agree with the switch in Add, which handles 0 to 8 by number and leaves 9 to its default;
// a larger value would only produce more scroll views.
constexpr int kKinds = 10;

// Handed to UseTypes after the library's own registration functions; the enumeration goes in ahead
// of the selector type built on it.
void RegisterBenchTypes(platform::TypeRegistry& r) {
  r.AddEnum<BenchMarks>("Tarvolin.Bench");
  r.Add<BenchMarksSelector>();
}

// Works for any record type that can be default constructed and has a state that takes a C string;
// the remaining fields keep their defaults for the caller to fill in.
template <class TRecord>
TRecord Named(const char* state) {
  TRecord record;
  record.state = state;
  return record;
}

// Members are destroyed in reverse order, so the asset references declared below the engine are
// released while it still exists.
struct SelectorSetup {
  SelectorSetup() {
    // The body runs after the member initialisers, so the engine object already exists here, but
    // it is not booted until Start; the types are registered in between.
    UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes, &ui::populators::RegisterTypes,
              &RegisterBenchTypes});
  }
  // The lambda lets the configuration be changed inside a member initialiser. One worker thread
  // keeps the set-up the same from machine to machine.
  platform::Engine engine{[] {
    platform::EngineConfig config;
    config.workerThreads = 1;
    return config;
  }()};
  AssetRef<BenchMarksSelector> joined;
  AssetRef<ui::UiDataStorageNodeSelectorGeneric> plain;
  AssetRef<ui::UiDataStorageNodeImage> look;
  AssetRef<ui::UiDataStorageNodePrefab> card;
  // Keeps a shared hold on the detached template for as long as the setup lives; the card node's
  // prefab is made from it.
  std::shared_ptr<SceneObject> cardTemplate;
  AssetRef<platform::AnimatorController> controller;
  // Borrowed pointers to components added to scene objects, in creation order: entry i is of kind
  // i % 10.
  std::vector<ui::UiPopulator*> populators;

  // Must run before the first Add, which hands these references on to the populators.
  void Nodes() {
    joined = platform::DataObject::CreateInstance<BenchMarksSelector>();
    // The two calls add up rather than replace one another, which gives the joined state that half
    // of the populators read.
    joined->SetState(BenchMarks::A);
    joined->SetState(BenchMarks::C);
    plain = platform::DataObject::CreateInstance<ui::UiDataStorageNodeSelectorGeneric>();
    plain->CurrentStateString("B");
    look = platform::DataObject::CreateInstance<ui::UiDataStorageNodeImage>();
    look->colour.SetValue(platform::Color::yellow);
    cardTemplate = SceneObject::CreateDetached("Card");
    cardTemplate->AddComponent<platform::RectTransform>();
    card = platform::DataObject::CreateInstance<ui::UiDataStorageNodePrefab>();
    card->prefab.SetValue(AssetRef<SceneObject>(cardTemplate));
    controller = platform::DataObject::CreateInstance<platform::AnimatorController>();
    // The parameters carry the state names: kind 6 sets "A" and "B" by name, and the records of
    // kind 5 hold nothing but such a name.
    for (const char* name : {"A", "B", "C"}) {
      controller->parameters.push_back({name, platform::AnimatorControllerParameterType::Bool, 0, 0, false});
    }
  }

  // Records for "A", "B" and "C": the first two shown by each state, the last by the joined one.
  ui::UiPopulator* Add(SceneObject& o, int kind, const AssetRef<ui::UiDataStorageNodeSelector>& node) {
    // Each case wires its populator completely before returning, and Start does not step the
    // engine until all of them are wired.
    switch (kind) {
      case 0: {
        auto* p = o.AddComponent<UiSelectorPopulatorEnable>();
        // Single names here, where most kinds have a record for the whole text "A|C": the joined
        // state has to match two of these three records.
        p->stateList = {Named<UiSelectorPopulatorEnable::State>("A"), Named<UiSelectorPopulatorEnable::State>("B"),
                        Named<UiSelectorPopulatorEnable::State>("C")};
        for (auto& record : p->stateList) {
          // One child for each record, so the 100 populators of this kind bring 300 more objects
          // into the scene.
          SceneObject* shown = SceneObject::Create("Shown", o.transform());
          record.enableList.emplace_back(shown);
        }
        p->selectorData = node;
        return p;
      }
      case 1: {
        auto* p = o.AddComponent<UiSelectorPopulatorAlpha>();
        p->canvasGroup = Ref<platform::CanvasGroup>(o.AddComponent<platform::CanvasGroup>());
        p->stateList = {Named<UiSelectorPopulatorAlpha::State>("A|C"), Named<UiSelectorPopulatorAlpha::State>("B")};
        // emplace creates the value inside the record and returns it, so it can be set in the same
        // expression. Both records hold 0.5, so the two states ask for the same alpha.
        for (auto& record : p->stateList) record.alphaData.emplace().SetValue(0.5f);
        p->selectorData = node;
        return p;
      }
      case 2: {
        auto* p = o.AddComponent<UiSelectorPopulatorImage>();
        p->image = Ref<platform::Image>(o.AddComponent<platform::Image>());
        p->stateList = {Named<UiSelectorPopulatorImage::State>("A|C"), Named<UiSelectorPopulatorImage::State>("B")};
        // One image node serves both records of all 100 populators of this kind.
        for (auto& record : p->stateList) record.imageData = look;
        p->selectorData = node;
        return p;
      }
      case 3: {
        auto* p = o.AddComponent<UiSelectorPopulatorImageColour>();
        p->image = Ref<platform::Image>(o.AddComponent<platform::Image>());
        p->stateList = {Named<UiSelectorPopulatorImageColour::State>("A|C"),
                        Named<UiSelectorPopulatorImageColour::State>("B")};
        for (auto& record : p->stateList) record.colourData.emplace().SetValue(platform::Color::red);
        p->selectorData = node;
        return p;
      }
      case 4: {
        auto* p = o.AddComponent<UiSelectorPopulatorPrefab>();
        p->stateList = {Named<UiSelectorPopulatorPrefab::State>("A|C"), Named<UiSelectorPopulatorPrefab::State>("B")};
        for (auto& record : p->stateList) record.prefabData = card;
        p->selectorData = node;
        return p;
      }
      case 5: {
        auto* p = o.AddComponent<UiSelectorPopulatorAnimator>();
        auto* animator = o.AddComponent<platform::Animator>();
        // The 200 animators of kinds 5 and 6 share this one controller.
        animator->set_runtimeAnimatorController(controller);
        p->defaultAnimator = Ref<platform::Animator>(animator);
        p->stateList = {Named<UiSelectorPopulatorAnimator::State>("A"), Named<UiSelectorPopulatorAnimator::State>("B"),
                        Named<UiSelectorPopulatorAnimator::State>("C")};
        p->selectorData = node;
        return p;
      }
      case 6: {
        auto* p = o.AddComponent<UiSelectorPopulatorBoolAnimator>();
        auto* animator = o.AddComponent<platform::Animator>();
        animator->set_runtimeAnimatorController(controller);
        p->animator = Ref<platform::Animator>(animator);
        p->stateList = {Named<UiSelectorPopulatorBoolAnimator::State>("A|C"),
                        Named<UiSelectorPopulatorBoolAnimator::State>("B")};
        // Two entries in each record, so a list is walked rather than a single bool; both states
        // ask for the same values.
        for (auto& record : p->stateList) record.animatorTriggers = {{"A", true}, {"B", true}};
        p->selectorData = node;
        return p;
      }
      case 7: {
        auto* p = o.AddComponent<UiSelectorPopulatorSlide>();
        p->stateList = {Named<UiSelectorPopulatorSlide::State>("A|C"), Named<UiSelectorPopulatorSlide::State>("B")};
        for (auto& record : p->stateList) {
          SceneObject* page = SceneObject::Create("Page", o.transform());
          record.transform = Ref<platform::RectTransform>(page->AddComponent<platform::RectTransform>());
        }
        // One step lasts about 0.0167 s, longer than the whole slide, so the timed passes do not
        // measure a moving page.
        p->duration = 0.01f;  // settled within the warm-up frames
        p->selectorData = node;
        return p;
      }
      case 8: {
        auto* p = o.AddComponent<UiParticleSelectorActivatePopulator>();
        auto* system = o.AddComponent<platform::ParticleSystem>();
        // Keeps the system from starting by itself, which leaves playing it to the populator.
        system->main.playOnAwake = false;
        p->stateList = {Named<UiParticleSelectorActivatePopulator::State>("A|C"),
                        Named<UiParticleSelectorActivatePopulator::State>("B")};
        for (auto& record : p->stateList) record.activateParticleSystemList = {Ref<platform::ParticleSystem>(system)};
        p->selectorData = node;
        return p;
      }
      // Takes kind 9 and gives the switch a return on every path. This kind has no state records,
      // just the selector component it drives.
      default: {
        auto* p = o.AddComponent<UiSelectorPopulatorScrollView>();
        auto* selector = o.AddComponent<ui::ScrollViewSelector>();
        p->scrollViewSelector = Ref<ui::ScrollViewSelector>(selector);
        p->selectorData = node;
        return p;
      }
    }
  }

  // Call once for each setup, since populators is appended to and never cleared.
  void Start() {
    engine.Boot();
    Nodes();
    SceneObject* canvas = SceneObject::Create("Canvas");
    auto& root = *canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    for (int i = 0; i < kPopulators; ++i) {
      SceneObject* o = SceneObject::Create("Selector " + std::to_string(i), root);
      o->AddComponent<platform::RectTransform>()->set_sizeDelta({40, 40});
      // The node changes after each block of ten, so each kind meets both: i = 23 is kind 3 in
      // block 2, which is even and gets joined, while i = 13 is kind 3 in block 1 and gets plain.
      // Both branches convert to the base reference so that the conditional has one type.
      const AssetRef<ui::UiDataStorageNodeSelector> node =
          (i / kKinds) % 2 == 0 ? AssetRef<ui::UiDataStorageNodeSelector>(joined)
                                : AssetRef<ui::UiDataStorageNodeSelector>(plain);
      populators.push_back(Add(*o, i % kKinds, node));
    }
    // Five steps cover about 0.083 s, enough for set-up and for the 0.01 s slide to finish.
    for (int i = 0; i < 5; ++i) engine.Step(1.0 / 60);
  }
  // What the frame loop runs for them.
  void Pass() {
    for (ui::UiPopulator* populator : populators) populator->OnUpdate();
  }
};

void BM_SelectorPopulatorsUnchangedFrame(benchmark::State& state) {
  SelectorSetup setup;
  setup.Start();
  // Returns before any timing, so populators that never set up cannot pass for very fast ones.
  if (!AllSetUp(state, setup.populators)) return;
  // The lambda borrows setup, which outlives the call. The populator count goes along so that the
  // cost is given for one populator, not for a whole pass.
  RunFrames(state, [&setup] { setup.Pass(); }, 3, kPopulators, "ns/populator");
}
BENCHMARK(BM_SelectorPopulatorsUnchangedFrame);

}  // namespace
}  // namespace tv::bench
