// The framework's types in the reflection registry, in declaration order. Executables and
// test mains call it after the platform's registration.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::framework {

void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
