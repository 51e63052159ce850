/*
 * Declares the function that adds the UI data types to a given type registry.
 */
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

void RegisterDataTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
