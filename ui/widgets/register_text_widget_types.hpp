// Registration of the framework's text widgets and the encapsulating layout element.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterTextWidgetTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
