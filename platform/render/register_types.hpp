// Registration of the render library's types with the type registry. The engine
// does not know this library: whoever registers the engine's types for a program
// or a test registers these next to them.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace render {
void RegisterTypes(TypeRegistry& registry);
}  // namespace render
}  // namespace tv::platform
