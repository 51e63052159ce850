#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

// The data tables: components, tables, row bases and authoring markers.
void RegisterDataTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
