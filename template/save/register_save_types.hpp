// The template's save store.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterSaveTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
