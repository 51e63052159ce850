// The road's achievement counters.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterAchievementsTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
