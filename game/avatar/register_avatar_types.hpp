// The road scene's figures: avatar, burden, companion, and the workout ropes.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterAvatarTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
