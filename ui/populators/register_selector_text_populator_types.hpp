#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The per-state text populators, their records and the rich members' case mode.
void RegisterSelectorTextPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
