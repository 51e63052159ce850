// Registration of the screen-adaptation components with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterScreenTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
