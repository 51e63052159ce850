/*
 * Turns pointer events, the interactable flags and the event system's selection into one
 * SelectionState. Handlers record raw flags and then call EvaluateAndTransition, which recomputes
 * the state from scratch and hands a difference to DoStateTransition. OnEnable and OnDisable reset
 * the memory of the last transition, so each enabling applies a look afresh.
 */
#include "platform/uikit/selectable.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/graphic.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Selectable, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&Selectable::interactable_>("interactable", TV_PRIVATE);
  TV_FIELD(targetGraphic)
TV_TYPE_END

void Selectable::set_interactable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(sceneObject()); }

SelectionState Selectable::ComputeState() const {
  // The order of the tests is the priority: a disabled widget never reads as pressed, and a
  // selected one reads Selected even with the pointer over it.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  EventSystem* events = EventSystem::current();
  if (events && events->currentSelectedGameObject() == &sceneObject()) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled()) return;
  SelectionState next = ComputeState();
  // The flag forces the first transition after enabling even if the computed state equals the
  // stored Normal.
  if (hasTransitioned_ && next == state_) return;
  hasTransitioned_ = true;
  state_ = next;
  DoStateTransition(state_, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  (void)state;
  (void)instant;
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable()) {
    EventSystem* events = data.eventSystem ? data.eventSystem : EventSystem::current();
    if (events) events->SetSelectedGameObject(&sceneObject());
  }
  // Recorded even when not interactable; ComputeState still answers Disabled, but reads Pressed if
  // the widget becomes interactable while held.
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData& data) {
  (void)data;
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData& data) {
  (void)data;
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnEnable() {
  hasTransitioned_ = false;
  EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
  // Clears press and hover so that neither shows again on the next enable; DoStateTransition is
  // not called here.
  pointerInside_ = false;
  pointerDown_ = false;
  hasTransitioned_ = false;
  state_ = SelectionState::Normal;
}

void Selectable::OnCanvasGroupChanged() { EvaluateAndTransition(); }

}  // namespace tv::platform
