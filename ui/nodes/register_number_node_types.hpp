#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

// The number, date, application-name and progress node kinds.
void RegisterNumberNodeTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
