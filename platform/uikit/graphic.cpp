#include "platform/uikit/graphic.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Graphic, tv::platform::Behaviour, "Engine", TV_ABSTRACT)
  tv_b_.template Field<&Graphic::color_>("color", TV_PRIVATE);
  tv_b_.template Field<&Graphic::raycastTarget_>("raycastTarget", TV_PRIVATE);
  tv_b_.template Field<&Graphic::material_>("material", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::Image, tv::platform::Graphic, "Engine")
  tv_b_.template Field<&Image::sprite_>("sprite", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::Text, tv::platform::Graphic, "Engine")
  tv_b_.template Field<&Text::text_>("text", TV_PRIVATE);
TV_TYPE_END

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Canvas* Graphic::canvas() const { return Canvas::Of(sceneObject()); }

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  const RectTransform* rect = rectTransform();
  return rect && RectGeometry::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

}  // namespace tv::platform
