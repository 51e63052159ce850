// The time sources' and timers' reflected types (framework::RegisterTypes calls it).
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterTimeTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
