// The template's advert manager.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterAdvertTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
