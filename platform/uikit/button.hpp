// A pressable: a click on it (press and release over it) raises onClick while
// it is interactable and its canvas groups allow interaction. Its look per
// state comes with the widgets that draw it.
#pragma once

#include "platform/core/event.hpp"
#include "platform/engine/component.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::platform {

class Button : public Behaviour, public IPointerClick {
  TV_REFLECTABLE(Button);

 public:
  Button() = default;

  bool interactable() const { return interactable_; }
  void set_interactable(bool value) { interactable_ = value; }
  // Interactable itself and under its groups.
  bool IsInteractable() const;

  Event<> onClick;
  void OnPointerClick(PointerEventData& data) override;

 private:
  bool interactable_ = true;
};

}  // namespace tv::platform
