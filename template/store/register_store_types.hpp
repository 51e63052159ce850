// The template's store.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterStoreTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
