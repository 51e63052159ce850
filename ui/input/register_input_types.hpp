// The UI input folder's reflected types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

void RegisterInputTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
