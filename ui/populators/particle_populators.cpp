/*
 * Plays a spawned particle effect when its node's active value turns on, and copies a node colour
 * into a UI particle widget. The effect populator builds on the shared template populator: the
 * base refresh spawns or replaces the instance, its particle systems are gathered, and the active
 * value then decides between starting, waiting and stopping. The isActive flag carries that state
 * from one refresh to the next.
 */
#include "ui/populators/particle_populators.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiParticlePrefabPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(prefabData)
  TV_FIELD(id)
  TV_FIELD(firstSibling)
  TV_FIELD(prefabInstance)
  TV_FIELD(reattachTransform)
TV_TYPE_END

TV_TYPE(UiParticlesPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(particlesData)
  TV_FIELD(particles)
TV_TYPE_END

// ---- particle template ---------------------------------------------------------------

UiParticlePrefabPopulator::~UiParticlePrefabPopulator() = default;

void UiParticlePrefabPopulator::Initialise() {
  UiPrefabPopulatorOf::Initialise();
  activeValue = std::make_unique<BooleanValue>(prefabData->active, false);
}

// The base call already runs Attach, so the instance has been placed when its systems are
// gathered.
void UiParticlePrefabPopulator::Spawn() {
  particleSystemList.clear();
  UiPrefabPopulatorOf::Spawn();
  platform::SceneObject* instance = prefabInstance.get();
  if (instance == nullptr) return;
  std::vector<platform::ParticleSystem*> systems;
  instance->GetComponentsInChildren(systems, false);
  particleSystemList.reserve(systems.size());
  for (platform::ParticleSystem* system : systems) particleSystemList.emplace_back(system);
}

// Called on spawn and again before each play. The base first puts the instance back at the
// template's placement under its parent; only then is it moved with its world placement kept, so a
// play starts from where the parent is now.
void UiParticlePrefabPopulator::Attach() {
  UiPrefabPopulatorOf::Attach();
  platform::SceneObject* instance = prefabInstance.get();
  if (instance == nullptr) return;
  if (platform::Transform* target = reattachTransform.get()) instance->transform().SetParent(target, true);
}

void UiParticlePrefabPopulator::OnInstanceDestroyed() {
  particleSystemList.clear();
  isActive = false;
}

void UiParticlePrefabPopulator::StopEmitting() {
  for (const platform::Ref<platform::ParticleSystem>& system : particleSystemList) {
    if (platform::ParticleSystem* live = system.get()) {
      live->Stop(false, platform::ParticleSystemStopBehavior::StopEmitting);
    }
  }
}

void UiParticlePrefabPopulator::Refresh() {
  // The base goes first so that a template changed in this refresh is spawned before it is asked
  // to play.
  UiPrefabPopulatorOf::Refresh();
  if (!activeValue) return;
  const bool value = activeValue->Value();
  if (!isActive) {
    if (!value) return;
    Attach();
    for (const platform::Ref<platform::ParticleSystem>& system : particleSystemList) {
      if (platform::ParticleSystem* live = system.get()) live->Play(false);
    }
    isActive = true;
  } else if (value) {
    // Ready for the next trigger once nothing plays any more.
    bool playing = false;
    for (const platform::Ref<platform::ParticleSystem>& system : particleSystemList) {
      platform::ParticleSystem* live = system.get();
      if (live != nullptr && live->isPlaying()) {
        playing = true;
        break;
      }
    }
    isActive = playing;
  } else {
    StopEmitting();
    isActive = false;
  }
}

void UiParticlePrefabPopulator::OnDisable() {
  StopEmitting();
  // Reset so that an active value still set after re-enabling starts the effect again.
  isActive = false;
  UiPrefabPopulatorOf::OnDisable();
}

void UiParticlePrefabPopulator::OnDestroy() {
  // Moved away from this object, the instance would outlive it.
  if (WasSetup() && reattachTransform) {
    if (platform::SceneObject* instance = prefabInstance.get()) platform::Destroy(instance);
  }
  UiPrefabPopulatorOf::OnDestroy();
}

// ---- UI particle renderer ------------------------------------------------------------

UiParticlesPopulator::~UiParticlesPopulator() = default;

void UiParticlesPopulator::Register(UiDataStorageNode* node) {
  particlesData = BindNode<UiDataStorageNodeParticles>(node);
  // Before set-up only the node is kept, as Setup builds the value. Afterwards a missing node
  // drops the value, and Refresh leaves the widget's last colour.
  if (!WasSetup()) return;
  if (particlesData && particles) {
    colorValue = std::make_unique<ColourValue>(particlesData->colour, particles->startColor());
  } else {
    colorValue.reset();
  }
}

bool UiParticlesPopulator::Setup() {
  if (!particles || !particlesData) return false;
  colorValue = std::make_unique<ColourValue>(particlesData->colour, particles->startColor());
  return true;
}

void UiParticlesPopulator::Refresh() {
  platform::UiParticles* widget = particles.get();
  if (widget == nullptr || !colorValue) return;
  widget->set_startColor(colorValue->Value());
}

}  // namespace tv::ui::populators
