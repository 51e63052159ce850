// Particle populators: a template populator that spawns a particle effect and
// plays it once per trigger of its node, and the start colour of a UI
// particle renderer.
//
//   burst->Trigger();   // active for about one frame: the effect plays once
//
// A trigger that arrives while the effect still plays does not restart it.
// Both are polled.
#pragma once

#include <memory>
#include <vector>

#include "platform/av/particle_system.hpp"
#include "platform/av/ui_particles.hpp"
#include "ui/populators/prefab_populators.hpp"

namespace tv::ui::populators {

class UiParticlePrefabPopulator : public UiPrefabPopulatorOf<UiDataStorageNodeParticlePrefab> {
  TV_REFLECTABLE(UiParticlePrefabPopulator);

 public:
  UiParticlePrefabPopulator() = default;
  ~UiParticlePrefabPopulator() override;

  std::unique_ptr<BooleanValue> activeValue;
  // Where the instance is moved (keeping its world placement) each time it
  // plays; it is then not a child of this object and dies with this component.
  platform::Ref<platform::Transform> reattachTransform;
  bool isActive = false;
  // The particle systems of the instance's active objects.
  std::vector<platform::Ref<platform::ParticleSystem>> particleSystemList;

 protected:
  void Initialise() override;
  void Spawn() override;
  void Attach() override;
  void Refresh() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnInstanceDestroyed() override;

 private:
  void StopEmitting();
};

class UiParticlesPopulator : public UiPopulator {
  TV_REFLECTABLE(UiParticlesPopulator);

 public:
  UiParticlesPopulator() = default;
  ~UiParticlesPopulator() override;

  platform::AssetRef<UiDataStorageNodeParticles> particlesData;
  platform::Ref<platform::UiParticles> particles;
  std::unique_ptr<ColourValue> colorValue;

  UiDataStorageNode* Node() const override { return particlesData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  // Fails without widget or node; the colour defaults to the widget's start colour.
  bool Setup() override;
  void Refresh() override;
};

}  // namespace tv::ui::populators
