// The main menu's own types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterMenuTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
