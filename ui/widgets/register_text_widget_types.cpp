/*
 * Adds the font group, the text widgets and the encapsulating layout element to the type registry
 * that the caller owns and passes in.
 */
#include "ui/widgets/register_text_widget_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/widgets/encapsulating_layout_element.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui {

void RegisterTextWidgetTypes(platform::TypeRegistry& r) {
  r.Add<FontGroup>();
  r.Add<TextElement>();
  r.Add<TarvolinRichText>();
  r.Add<ScaledText>();
  r.Add<ScaledRichText>();
  r.Add<EncapsulatingLayoutElement>();
}

}  // namespace tv::ui
