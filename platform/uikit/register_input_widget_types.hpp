#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::platform::uikit {

// The tick box and its group, the slider, the rich input field and the 3-D text mesh.
void RegisterInputWidgetTypes(TypeRegistry& r);

}  // namespace tv::platform::uikit
