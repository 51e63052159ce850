// The UI manager folder's reflected types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

void RegisterManagerTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
