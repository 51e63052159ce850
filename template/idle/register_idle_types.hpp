// The idle tier's own types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterIdleTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
