// The UI layer's reflected types, registered after the media layer's.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

// Only this layer's: a program registers each layer's, lowest first.
void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
