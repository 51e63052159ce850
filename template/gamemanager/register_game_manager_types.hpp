// The tiers of the game manager.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterGameManagerTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
