// The standard button: a selectable whose click (press and release over it
// with the primary button) raises onClick while it is interactable and its
// canvas groups allow interaction.
#pragma once

#include "platform/core/event.hpp"
#include "platform/uikit/selectable.hpp"

namespace tv::platform {

class Button : public Selectable, public IPointerClick {
  TV_REFLECTABLE(Button);

 public:
  Button() = default;

  Event<> onClick;
  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace tv::platform
