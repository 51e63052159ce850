// The game's store manager and store asset.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterStoreTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
