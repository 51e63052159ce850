// The full-screen transition played while the game manager changes content
// scenes: a trigger on the authored animator, and the caller's step half a
// second of game time later.
#pragma once

#include <functional>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Animator;
}

namespace tv::game {

class TransitionController : public platform::Behaviour {
  TV_REFLECTABLE(TransitionController);

 public:
  static constexpr float TransitionDuration = 0.5f;

  TransitionController();
  ~TransitionController() override;

  // Authored, with the triggers "ShowRight", "ShowLeft", "HideRight" and "HideLeft".
  platform::Ref<platform::Animator> transitionAnimator;

  // "ShowRight" or "ShowLeft"; `completionAction` 0.5 s later.
  void ShowTransition(bool goRight, std::function<void()> completionAction);
  // "HideRight" or "HideLeft"; `completionAction` 0.5 s later.
  void HideTransition(bool goRight, std::function<void()> completionAction);

 private:
  void Play(const char* trigger, std::function<void()> completionAction);
  platform::StepRoutine CompleteLater(std::function<void()> completionAction);
};

}  // namespace tv::game
