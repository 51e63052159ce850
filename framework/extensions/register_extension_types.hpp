#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

// The inspector markers and the per-field serialisation base.
void RegisterExtensionTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
