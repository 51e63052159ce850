// The road's tiles, fan pool and world data.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterWorldTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
