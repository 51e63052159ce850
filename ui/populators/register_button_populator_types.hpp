// The pressable widgets' populators.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

void RegisterButtonPopulatorTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui::populators
