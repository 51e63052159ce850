// The media layer's reflected types, registered after the framework's.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::media {

// Only this layer's: a program registers each layer's, lowest first.
void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::media
