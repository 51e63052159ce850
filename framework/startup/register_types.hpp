// The framework's reflected types, registered in declaration order. Executables
// and test mains call it after core's registration.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::framework {

void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::framework
