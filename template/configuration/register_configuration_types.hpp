// The configuration assets' types.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterConfigurationTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
