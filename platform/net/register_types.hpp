// Registration of the network library's types (the asset bundles' manifest
// object) with the type registry. The engine does not know this library:
// whoever registers the engine's types for a program or a test registers
// these next to them.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace net {
void RegisterTypes(TypeRegistry& registry);
}  // namespace net
}  // namespace tv::platform
