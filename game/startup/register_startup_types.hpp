// The game's initialiser.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterStartupTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
