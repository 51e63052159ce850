// Registration of the file layer and the file manager with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::framework {
void RegisterFileTypes(platform::TypeRegistry& registry);
}  // namespace tv::framework
