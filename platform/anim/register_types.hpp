// Registration of the animation library's types with the type registry; called
// by the lowest layer that links this library, next to the engine's.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace anim {
void RegisterTypes(TypeRegistry& registry);
}  // namespace anim
}  // namespace tv::platform
