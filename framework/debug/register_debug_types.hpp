// The diagnostics' reflected types (framework::RegisterTypes calls it).
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterDebugTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
