// The game's touch input component.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterInputTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
