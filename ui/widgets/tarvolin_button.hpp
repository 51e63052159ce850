// The framework's button: the standard button plus descendant looks ("_on",
// "_off", "_down" name endings) and a press that repeats while held, faster
// the longer it is held. Start, repeat and end of a press are reported.
#pragma once

#include <vector>

#include "platform/core/event.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/uikit/button.hpp"

namespace tv::ui {

class TarvolinButton : public platform::Button {
  TV_REFLECTABLE(TarvolinButton);

 public:
  TarvolinButton();

  // A press started; argument: interactable.
  platform::Event<bool> PressHasStarted;
  // A repeat; argument: valid and interactable.
  platform::Event<bool> PressHasRepeated;
  // A press ended; argument: valid, interactable and the pointer still over it.
  platform::Event<bool> PressHasEnded;

  // Ends the current press as a release would.
  void StopRepeat();

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnPointerEnter(platform::PointerEventData& data) override;
  void OnPointerExit(platform::PointerEventData& data) override;

  const std::vector<platform::Ref<platform::SceneObject>>& onList() const { return onList_; }
  const std::vector<platform::Ref<platform::SceneObject>>& offList() const { return offList_; }
  const std::vector<platform::Ref<platform::SceneObject>>& downList() const { return downList_; }
  bool hasFocus() const { return hasFocus_; }
  bool pressing() const { return static_cast<bool>(repeatRoutine_) && repeatRoutine_.IsRunning(); }

  float repeatDelay = 0.5f;
  float repeatDelayMininum = 0.25f;
  float repeatDelayMaximum = 0.05f;
  float repeatRateDuration = 2.f;

 protected:
  void OnCreate() override;
  void DoStateTransition(platform::SelectionState state, bool instant) override;

 private:
  platform::StepRoutine RepeatRoutine();
  void LooksEnabled(bool enabled);
  void LooksPressed();

  std::vector<platform::Ref<platform::SceneObject>> onList_;
  std::vector<platform::Ref<platform::SceneObject>> offList_;
  std::vector<platform::Ref<platform::SceneObject>> downList_;
  platform::RoutineHandle repeatRoutine_;
  bool valid_ = false;
  bool hasFocus_ = false;
};

}  // namespace tv::ui
