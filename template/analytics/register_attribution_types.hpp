// The attribution back end of the template's analytics.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

// Registers the controller's type and adds it to the program's analytics back ends.
void RegisterAttributionTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
