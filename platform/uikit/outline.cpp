/*
 * Keeps the effect's settings behind setters that ignore an equal value and otherwise dirty the
 * vertices of the graphic found on the same object.
 */
#include "platform/uikit/outline.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/graphic.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Outline, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&Outline::effectColor_>("effectColor", TV_PRIVATE);
  tv_b_.template Field<&Outline::effectDistance_>("effectDistance", TV_PRIVATE);
  TV_FIELD(useGraphicAlpha)
TV_TYPE_END

void Outline::set_effectColor(Color value) {
  if (effectColor_ == value) return;
  effectColor_ = value;
  MarkGraphic();
}

void Outline::set_effectDistance(Vector2 value) {
  if (effectDistance_ == value) return;
  effectDistance_ = value;
  MarkGraphic();
}

void Outline::MarkGraphic() {
  // Without a Graphic the new value is still stored; there is just nothing to mark.
  if (Graphic* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

}  // namespace tv::platform
