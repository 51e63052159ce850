#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The animate, animator and mesh-colour populators.
void RegisterAnimationPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
