/*
 * Connects the base burden to the level and to the tap factor. A load publishes baseBurden as
 * currentBurden once LoadBurden has returned, and emission updates and skin changes go through
 * currentBurden, so they do nothing before a first successful load. Toggling works on baseBurden
 * instead and needs no load.
 */
#include "game/avatar/burden_controller.hpp"

#include <algorithm>

#include "game/avatar/burden.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::game {

TV_TYPE(tv::game::BurdenController, tv::platform::Behaviour, "Game")
  TV_FIELD(baseBurden)
TV_TYPE_END

namespace {

// Emission of the burden's particles: a steady trickle, more while tapping.
constexpr float kEmissionPerUnit = 20.f;
constexpr float kEmissionBase = 3.f;

}  // namespace

void BurdenController::SetUpBurdens(int level, const WorldData& worldData,
                                    std::optional<tmpl::ExperimentMode> experimentMode) {
  experiment = experimentMode;
  LoadBurdens(level, worldData);
}

void BurdenController::LoadBurdens(int level, const WorldData& worldData) {
  Burden* burden = baseBurden.get();
  if (!burden) return;
  platform::SceneObject& object = burden->sceneObject();
  // A hidden burden is woken for the load and hidden again, even when the load fails.
  const bool wasInactive = !object.IsActiveSelf();
  if (wasInactive) object.SetActive(true);
  // Its destructor runs on the normal return and also when LoadBurden throws; a burden that was
  // already active stays active.
  struct Rehide {
    platform::SceneObject& object;
    bool active;
    ~Rehide() {
      if (active) object.SetActive(false);
    }
  } rehide{object, wasInactive};
  burden->LoadBurden(level, worldData);
  // Reached only when the load did not throw; after a failure currentBurden keeps its earlier
  // value.
  currentBurden = burden;
  burden->transform().set_position(platform::Vector3(0.f, 0.f, kBurdenZ));
}

void BurdenController::ToggleBurden(bool toggle) {
  if (Burden* burden = baseBurden.get()) burden->sceneObject().SetActive(toggle);
}

void BurdenController::UpdateEmissions(float tapMultiplier) {
  Burden* burden = currentBurden.get();
  if (!burden) return;
  // A tap factor of 1 gives 3 a second, and 1.5 gives 0.5 x 20 + 3 = 13.
  const float rate = (tapMultiplier - 1.f) * kEmissionPerUnit + kEmissionBase;
  for (const auto& emission : burden->burdenEmissions) {
    if (platform::ParticleSystem* system = emission.get()) system->emission.rateOverTime = rate;
  }
}

void BurdenController::ApplySkin() {
  if (Burden* burden = currentBurden.get()) burden->StartBackLookUp();
}

}  // namespace tv::game
