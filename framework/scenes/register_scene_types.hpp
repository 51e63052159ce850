// The scene manager's types for the reflection registry.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterSceneTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
