/*
 * Registers the input widgets with the reflection registry, together with the enums nested in
 * them.
 */
#include "platform/uikit/register_input_widget_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/uikit/rich_input_field.hpp"
#include "platform/uikit/slider.hpp"
#include "platform/uikit/text_mesh.hpp"
#include "platform/uikit/toggle.hpp"

namespace tv::platform::uikit {

void RegisterInputWidgetTypes(TypeRegistry& r) {
  r.Add<Toggle>();
  r.Add<ToggleGroup>();
  // AddEnum needs the type info that Add returns, so an owning type is always registered before
  // its enums.
  r.AddEnum<Slider::Direction>(r.Add<Slider>());
  const TypeInfo& field = r.Add<RichInputField>();
  r.AddEnum<RichInputField::ContentType>(field);
  r.AddEnum<RichInputField::LineType>(field);
  r.Add<TextMesh>();
}

}  // namespace tv::platform::uikit
