// A selectable: an interactive widget with a look per state. The state comes
// from the interactable flag (itself and its canvas groups), the pointer over
// it, a primary-button press on it, and the event system's selection; every
// change calls DoStateTransition, which widgets override for their looks.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::platform {

class Graphic;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

class Selectable : public Behaviour, public IPointerDown, public IPointerUp, public IPointerEnter, public IPointerExit {
  TV_REFLECTABLE(Selectable);

 public:
  Selectable() = default;

  // The graphic that shows the widget's look (authored; may be none).
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  // A change re-evaluates the state (and so the look).
  void set_interactable(bool value);
  // Interactable itself and under its groups.
  bool IsInteractable() const;

  SelectionState currentSelectionState() const { return state_; }
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  // Only the primary (left) button presses; the others are ignored here.
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

  // The state from the flags now; a change calls DoStateTransition.
  void EvaluateAndTransition(bool instant = false);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnCanvasGroupChanged() override;
  // The look of the state; the base has none of its own.
  virtual void DoStateTransition(SelectionState state, bool instant);

 private:
  SelectionState ComputeState() const;

  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasTransitioned_ = false;
  SelectionState state_ = SelectionState::Normal;
};

}  // namespace tv::platform
