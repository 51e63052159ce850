// Registration of the render library's types with the type registry; called
// next to the engine's types by whoever registers those for a program or test.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace render {
void RegisterTypes(TypeRegistry& registry);
}  // namespace render
}  // namespace tv::platform
