// The road scene's HUD components.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterHudTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
