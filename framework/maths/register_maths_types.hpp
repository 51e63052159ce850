// Registration of the maths and geometry types with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}  // namespace tv::platform

namespace tv::framework {
void RegisterMathsTypes(platform::TypeRegistry& registry);
}  // namespace tv::framework
