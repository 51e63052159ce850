/*
 * Enters the UI toolkit's components, layout types and font assets in the caller's TypeRegistry in
 * one straight pass. Font goes in before RichTextFont and MaskableGraphic before RichTextLabel, so
 * a base is registered ahead of the type built on it; keep to that order when adding a type.
 */
#include "platform/uikit/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_scaler.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/outline.hpp"
#include "platform/uikit/raw_image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_input_widget_types.hpp"
#include "platform/uikit/rich_text.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "platform/uikit/scroll_rect.hpp"
#include "platform/uikit/selectable.hpp"
#include "platform/uikit/text.hpp"

namespace tv::platform::uikit {

void RegisterTypes(TypeRegistry& r) {
  // The result of Add is handed to AddEnum, which registers the nested enum along with its owner;
  // ScrollView does the same for MovementType below.
  r.AddEnum<RectTransform::Edge>(r.Add<RectTransform>());
  r.Add<Canvas>();
  r.Add<CanvasGroup>();
  r.Add<Graphic>();
  r.Add<MaskableGraphic>();
  r.Add<Image>();
  r.Add<RawImage>();
  r.Add<Outline>();
  r.Add<Text>();
  r.Add<EventSystem>();
  r.Add<StandardRaycaster>();
  r.Add<StandardInputModule>();
  r.Add<Selectable>();
  r.Add<Button>();
  RegisterInputWidgetTypes(r);
  r.Add<Font>();
  // Takes no registry, so whatever it records lies outside r.
  RegisterFontKind();
  r.Add<RichTextFont>();
  r.Add<RichTextLabel>();
  r.Add<CanvasScaler>();
  r.Add<RectOffset>();
  r.Add<LayoutElement>();
  r.Add<LayoutGroup>();
  r.Add<HorizontalOrVerticalLayoutGroup>();
  r.Add<HorizontalLayoutGroup>();
  r.Add<VerticalLayoutGroup>();
  r.Add<GridLayoutGroup>();
  r.Add<ContentSizeFitter>();
  r.Add<AspectRatioFitter>();
  r.AddEnum<ScrollView::MovementType>(r.Add<ScrollView>());
}

}  // namespace tv::platform::uikit
