// Registration of the framework's layout elements and layout groups.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterLayoutTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
