#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The toggle, toggle-group, slider and input-field populators and the input notification.
void RegisterTogglePopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
