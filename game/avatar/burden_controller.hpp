// Loads the burden of the current Product level and world, drives its particle
// emissions from the tap factor, and shows or hides it.
#pragma once

#include <optional>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::game {

class Burden;
struct WorldData;

class BurdenController : public platform::Behaviour {
  TV_REFLECTABLE(BurdenController);

 public:
  // Where a loaded burden stands.
  static constexpr float kBurdenZ = 5.f;

  BurdenController() = default;

  // Authored.
  platform::Ref<Burden> baseBurden;
  // Run time: the base burden once loaded.
  platform::Ref<Burden> currentBurden;
  // Stored with SetUpBurdens; nothing reads it.
  std::optional<tmpl::ExperimentMode> experiment;

  void SetUpBurdens(int level, const WorldData& worldData, std::optional<tmpl::ExperimentMode> experimentMode);
  void ToggleBurden(bool toggle);
  // Rate over time of every emission that still exists: (tap - 1) x 20 + 3 a second.
  void UpdateEmissions(float tapMultiplier);
  void ApplySkin();

 private:
  void LoadBurdens(int level, const WorldData& worldData);
};

}  // namespace tv::game
