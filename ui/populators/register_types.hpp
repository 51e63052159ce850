// The populators' reflected types, registered after the UI layer's.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// Only this layer's: a program registers each layer's, lowest first.
void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui::populators
