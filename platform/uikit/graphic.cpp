#include "platform/uikit/graphic.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Graphic, tv::platform::Behaviour, "Engine", TV_ABSTRACT)
  tv_b_.template Field<&Graphic::color_>("color", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::Image, tv::platform::Graphic, "Engine")
  tv_b_.template Field<&Image::sprite_>("sprite", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::Text, tv::platform::Graphic, "Engine")
  tv_b_.template Field<&Text::text_>("text", TV_PRIVATE);
TV_TYPE_END

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

}  // namespace tv::platform
