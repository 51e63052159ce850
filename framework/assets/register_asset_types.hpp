// The asset manager's types for the reflection registry.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterAssetTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
