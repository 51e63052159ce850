// The template's design tables.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterEconomyTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
