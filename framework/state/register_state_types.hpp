// The state machines' entries in the reflection registry.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterStateTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
