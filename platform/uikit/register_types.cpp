#include "platform/uikit/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform::uikit {

void RegisterTypes(TypeRegistry& r) {
  r.Add<RectTransform>();
  r.Add<Graphic>();
  r.Add<Image>();
  r.Add<Text>();
  r.Add<Font>();
  RegisterFontKind();
  r.Add<RichTextFont>();
}

}  // namespace tv::platform::uikit
