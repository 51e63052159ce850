/*
 * Turns pointer events into a press that runs as a routine, and state changes into switching named
 * descendants on and off. The running routine is itself the mark of a press: pointer down starts
 * it, it reports repeats at shrinking intervals, and StopRepeat ends it and reports the outcome.
 * The descendant lists are filled once in OnCreate, so objects added or renamed later are not
 * picked up.
 */
#include "ui/widgets/tarvolin_button.hpp"

#include <algorithm>
#include <string_view>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"

namespace tv::ui {

using platform::PointerButton;
using platform::PointerEventData;
using platform::Ref;
using platform::SceneObject;
using platform::SelectionState;

TV_TYPE(TarvolinButton, platform::Button, "Tarvolin.UI")
  TV_FIELD(repeatDelay)
  TV_FIELD(repeatDelayMininum)
  TV_FIELD(repeatDelayMaximum)
  TV_FIELD(repeatRateDuration)
TV_TYPE_END

TarvolinButton::TarvolinButton() = default;

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  // The size test comes first because the subtraction would wrap round for a name shorter than the
  // ending.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Depth first, parents before children, inactive ones included.
void Collect(SceneObject& object, std::vector<Ref<SceneObject>>& on, std::vector<Ref<SceneObject>>& off,
             std::vector<Ref<SceneObject>>& down) {
  const std::string& name = object.name();
  if (EndsWith(name, "_on")) on.emplace_back(&object);
  else if (EndsWith(name, "_off")) off.emplace_back(&object);
  else if (EndsWith(name, "_down")) down.emplace_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) Collect(*object.GetChild(i), on, off, down);
}

void SetAll(const std::vector<Ref<SceneObject>>& list, bool active) {
  for (const Ref<SceneObject>& o : list) {
    if (SceneObject* object = o.get()) object->SetActive(active);
  }
}

}  // namespace

void TarvolinButton::OnCreate() {
  Button::OnCreate();
  onList_.clear();
  offList_.clear();
  downList_.clear();
  // The walk begins at the button's own object, so that object's name is tested too.
  Collect(sceneObject(), onList_, offList_, downList_);
}

void TarvolinButton::OnPointerDown(PointerEventData& data) {
  Button::OnPointerDown(data);
  if (data.button != PointerButton::Left) return;
  if (pressing()) return;
  // Remembered for the whole press: one begun while not interactable reports false to the end,
  // even if the button is enabled meanwhile.
  valid_ = IsInteractable();
  // Raised before the routine exists, so pressing() is still false in the handlers and StopRepeat
  // does nothing there.
  if (!PressHasStarted.IsEmpty()) PressHasStarted.Invoke(IsInteractable());
  repeatRoutine_ = StartRoutine(RepeatRoutine());
}

void TarvolinButton::OnPointerUp(PointerEventData& data) {
  Button::OnPointerUp(data);
  if (data.button != PointerButton::Left) return;
  StopRepeat();
}

void TarvolinButton::OnPointerEnter(PointerEventData& data) {
  Button::OnPointerEnter(data);
  hasFocus_ = true;
}

void TarvolinButton::OnPointerExit(PointerEventData& data) {
  Button::OnPointerExit(data);
  hasFocus_ = false;
}

void TarvolinButton::StopRepeat() {
  if (!pressing()) return;
  StopRoutine(repeatRoutine_);
  // Cleared before the event, so handlers see no press and a StopRepeat from them returns at once.
  repeatRoutine_ = platform::RoutineHandle();
  if (!PressHasEnded.IsEmpty()) PressHasEnded.Invoke(valid_ && IsInteractable() && hasFocus_);
}

// The hold clock is the frame's real time: neither scaled nor capped, so a
// long frame does not shorten the hold.
platform::StepRoutine TarvolinButton::RepeatRoutine() {
  float delay = repeatDelay;
  float timer = 0;
  float lerpTimer = 0;
  for (;;) {
    // Off the button the hold is paused, not reset; it resumes from the same timer when the
    // pointer returns.
    if (hasFocus_) {
      timer += platform::Time::UnscaledDeltaTime();
      if (timer > delay) {
        // The excess is carried over to the next interval. At most one repeat is reported per
        // frame, however long the frame was.
        timer -= delay;
        // With the defaults the first repeat comes after 0.5 s and, at t = 0, sets the next delay
        // to 0.25. By the second, lerpTimer is 0.5, so t is 0.25 and the delay 0.25 - 0.2 * 0.25 =
        // 0.2. After 2 s of ramp it stays at 0.05.
        float t = repeatRateDuration > 0 ? std::clamp(lerpTimer / repeatRateDuration, 0.f, 1.f) : 1.f;
        float next = repeatDelayMininum + (repeatDelayMaximum - repeatDelayMininum) * t;
        lerpTimer += delay;
        delay = next;
        if (!PressHasRepeated.IsEmpty()) PressHasRepeated.Invoke(valid_ && IsInteractable());
      }
    }
    co_yield platform::NextFrame{};
  }
}

void TarvolinButton::DoStateTransition(SelectionState state, bool instant) {
  Button::DoStateTransition(state, instant);
  switch (state) {
    case SelectionState::Normal: LooksEnabled(true); break;
    case SelectionState::Pressed: LooksPressed(); break;
    case SelectionState::Selected: LooksEnabled(IsInteractable()); break;
    case SelectionState::Disabled: LooksEnabled(false); break;
    case SelectionState::Highlighted: break;
  }
}

void TarvolinButton::LooksEnabled(bool enabled) {
  SetAll(onList_, enabled);
  SetAll(offList_, !enabled);
  SetAll(downList_, false);
}

void TarvolinButton::LooksPressed() {
  // Without any "_down" objects the current look stays, as hiding the others would leave nothing
  // in their place.
  if (downList_.empty()) return;
  SetAll(onList_, false);
  SetAll(offList_, false);
  SetAll(downList_, true);
}

}  // namespace tv::ui
