// Registration of the UI toolkit's types with the type registry; called by the
// lowest layer that links this library, next to the engine's.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace uikit {
void RegisterTypes(TypeRegistry& registry);
}  // namespace uikit
}  // namespace tv::platform
