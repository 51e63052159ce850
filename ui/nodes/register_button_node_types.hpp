// Registration of the button and interactive node kinds with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterButtonNodeTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
