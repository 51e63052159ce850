// Every reflected type the programs know: each layer's, lowest first, then the
// main job's own. The scenes name components of all of them by type.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::app {

void RegisterTypes(platform::TypeRegistry& registry);

// Only the main job's own types, for suites that register the layers themselves.
void RegisterAppTypes(platform::TypeRegistry& registry);

}  // namespace tv::app
