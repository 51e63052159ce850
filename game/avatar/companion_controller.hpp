// The companion runner that joins while a multiplier runs, and the mount that
// comes in during a speed boost; each runs in from z 20 to 0 and out to -20.
#pragma once

#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Animator;
class Transform;
}  // namespace tv::platform

namespace tv::game {

class CompanionController : public platform::Behaviour {
  TV_REFLECTABLE(CompanionController);

 public:
  static constexpr float kRunSeconds = 1.5f;
  static constexpr float kEnterZ = 20.f;
  static constexpr float kLeaveZ = -20.f;

  CompanionController() = default;

  // Authored: one animator per companion runner (the last one is never picked), and the mount.
  std::vector<platform::Ref<platform::Animator>> companions;
  platform::Ref<platform::Animator> mount;
  // Run time: the companion on the road.
  platform::Ref<platform::Animator> currentCompanion;

  void ToggleCompanion(bool toggle);
  void ToggleMount(bool toggle);
  // Animator speed of the companion on the road: min(speed / 5, 2).
  void SetCompanionAnimationSpeed(float speed);

 private:
  platform::StepRoutine MoveCompanion(bool toggle, platform::Ref<platform::Animator> runner);
};

}  // namespace tv::game
