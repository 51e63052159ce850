// The game's skin records and skin controller.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterSkinTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
