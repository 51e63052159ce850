#include "ui/widgets/register_widget_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/widgets/sprite_reference.hpp"

namespace tv::ui {

void RegisterWidgetTypes(platform::TypeRegistry& r) { r.Add<SpriteReference>(); }

}  // namespace tv::ui
