// The template's reflected types, registered after the online layer's.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

// Only this layer's: a program registers each layer's, lowest first.
void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
