#include "platform/uikit/button.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/canvas.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Button, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&Button::interactable_>("interactable", TV_PRIVATE);
TV_TYPE_END

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(sceneObject()); }

void Button::OnPointerClick(PointerEventData& data) {
  (void)data;
  if (IsInteractable() && !onClick.IsEmpty()) onClick.Invoke();
}

}  // namespace tv::platform
