// The localisation types for the reflection registry.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterLocalisationTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
