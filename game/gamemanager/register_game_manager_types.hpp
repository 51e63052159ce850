// The game's managers of the game-manager tiers.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterGameManagerTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
