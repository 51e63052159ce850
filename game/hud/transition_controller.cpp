/*
 * Plays a transition by setting an animator trigger and starting a routine that calls back after a
 * fixed wait. Showing and hiding share Play and differ only in the trigger name.
 */
#include "game/hud/transition_controller.hpp"

#include <utility>

#include "platform/anim/animator.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::game {

TV_TYPE(TransitionController, platform::Behaviour, "Tarvolin")
  TV_FIELD(transitionAnimator)
TV_TYPE_END

TransitionController::TransitionController() = default;
TransitionController::~TransitionController() = default;

void TransitionController::ShowTransition(bool goRight, std::function<void()> completionAction) {
  Play(goRight ? "ShowRight" : "ShowLeft", std::move(completionAction));
}

void TransitionController::HideTransition(bool goRight, std::function<void()> completionAction) {
  Play(goRight ? "HideRight" : "HideLeft", std::move(completionAction));
}

void TransitionController::Play(const char* trigger, std::function<void()> completionAction) {
  // Without an animator the wait still runs, so the caller's step is not lost.
  if (platform::Animator* animator = transitionAnimator.get()) animator->SetTrigger(trigger);
  StartRoutine(CompleteLater(std::move(completionAction)));
}

// The action is taken by value so that the suspended routine owns it during the wait, after Play
// has returned.
platform::StepRoutine TransitionController::CompleteLater(std::function<void()> completionAction) {
  co_yield platform::WaitSeconds{TransitionDuration};
  if (completionAction) completionAction();
}

}  // namespace tv::game
