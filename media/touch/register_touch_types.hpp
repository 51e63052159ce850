// The touch folder's reflected types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::media {
void RegisterTouchTypes(platform::TypeRegistry& registry);
}  // namespace tv::media
