// The game's experiment-variable manager and its defaults.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterExperimentTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
