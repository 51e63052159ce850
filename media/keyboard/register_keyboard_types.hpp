// The keyboard folder's reflected types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::media {
void RegisterKeyboardTypes(platform::TypeRegistry& registry);
}  // namespace tv::media
