// Registration of the engine library's types with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace engine {
void RegisterTypes(TypeRegistry& registry);
}  // namespace engine
}  // namespace tv::platform
