// The workout game's types, registered after every layer below it.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::game {

void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::game
