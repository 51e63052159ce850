// The demo panel's own types: its canvas scaler, its three populators and the
// initialiser of the engine that plays it.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::app {

void RegisterDemoTypes(platform::TypeRegistry& r);

}  // namespace tv::app
