// The workout scene's components.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterWorkoutTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
