// Registration of the download cache's types with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::framework {
void RegisterCacheTypes(platform::TypeRegistry& registry);
}  // namespace tv::framework
