// The capture folder's reflected types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::media {
void RegisterCaptureTypes(platform::TypeRegistry& registry);
}  // namespace tv::media
