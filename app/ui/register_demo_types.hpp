// The demo panel's own types: its canvas scaler and its three populators.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::app {

void RegisterDemoTypes(platform::TypeRegistry& r);

}  // namespace tv::app
