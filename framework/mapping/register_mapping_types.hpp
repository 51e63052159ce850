// The asset-mapping and virtual-template types for the reflection registry.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterMappingTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
