// The controller patterns' entries in the reflection registry.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterControllerTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
