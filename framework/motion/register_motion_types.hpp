// Registration of the spline and motion types with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::framework {
void RegisterMotionTypes(platform::TypeRegistry& registry);
}  // namespace tv::framework
