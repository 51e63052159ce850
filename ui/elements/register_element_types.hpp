// The populator base of ui/elements.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

void RegisterElementTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
