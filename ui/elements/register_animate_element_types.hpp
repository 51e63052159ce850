#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

// The animate populator base and the spawned-object helpers.
void RegisterAnimateElementTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
