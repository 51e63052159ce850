// The road scene's controller.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterRoadTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
