// Registration of the framework's widgets with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterWidgetTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
