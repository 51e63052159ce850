// The camera folder's reflected types, for the media layer's registration.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::media {

void RegisterCameraTypes(platform::TypeRegistry& registry);

}  // namespace tv::media
