// The template's experiment managers.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterExperimentTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
