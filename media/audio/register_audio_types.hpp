// The audio folder's reflected types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::media {
void RegisterAudioTypes(platform::TypeRegistry& registry);
}  // namespace tv::media
