// Registration of the audio library's types with the type registry, next to
// the engine's, by whoever registers types for a program or a test.
#pragma once

namespace tv::platform {
class TypeRegistry;
namespace av {
void RegisterTypes(TypeRegistry& registry);
}  // namespace av
}  // namespace tv::platform
