// Slides a panel section one screen width sideways over a duration, then puts
// it straight back in place. Nothing in the game calls it.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::game {

class SlidingUiHack : public platform::Behaviour {
  TV_REFLECTABLE(SlidingUiHack);

 public:
  // Anchored units of one screen width.
  static constexpr float SlideDistance = 1080;

  SlidingUiHack() = default;

  // Authored.
  platform::Ref<platform::RectTransform> section;
  float duration = 0;

  // Stops a running slide and starts one towards (-1080, 0) when left, else
  // (1080, 0), taking newDuration seconds of game time; when it arrives the
  // section goes back to (0, 0) at once.
  void SlideSections(bool left, float newDuration);
  bool Sliding() const { return slide_.IsRunning(); }

 private:
  platform::StepRoutine Slide(platform::Vector2 target);

  platform::RoutineHandle slide_;
};

}  // namespace tv::game
