// The content scenes' billboards, cameras and boost timer.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterEffectsTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
