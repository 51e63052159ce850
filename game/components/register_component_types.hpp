// The game's small scene components.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterComponentTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
