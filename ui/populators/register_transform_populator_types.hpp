#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The transform, screen position, rectangle, follower and inset populators and the layout populators.
void RegisterTransformPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
