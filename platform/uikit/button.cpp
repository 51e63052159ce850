/*
 * Turns a left-button click into an onClick event, provided the button is interactable and onClick
 * has something to call.
 */
#include "platform/uikit/button.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Button, tv::platform::Selectable, "Engine")
TV_TYPE_END

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable() && !onClick.IsEmpty()) onClick.Invoke();
}

}  // namespace tv::platform
