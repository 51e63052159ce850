// The element locators panels offer to guides outside them.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

void RegisterLocatorTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
