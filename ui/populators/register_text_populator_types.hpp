#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The text populators and their display modes.
void RegisterTextPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
