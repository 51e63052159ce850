#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The object-template, list and particle populators.
void RegisterListPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
