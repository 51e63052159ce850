// Registration of the asset-bundle types with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::framework {
void RegisterBundleTypes(platform::TypeRegistry& registry);
}  // namespace tv::framework
