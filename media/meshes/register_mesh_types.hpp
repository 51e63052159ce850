// Registration of the procedural mesh types with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::media {
void RegisterMeshTypes(platform::TypeRegistry& registry);
}  // namespace tv::media
