// The template's start-up: the initialisers and the logo splash.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterStartupTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
