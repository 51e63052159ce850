// Registration of the SDK stand-ins' components with the type registry; called
// by the lowest layer that links this library.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace sdk {
void RegisterTypes(TypeRegistry& registry);
}  // namespace sdk
}  // namespace tv::platform
