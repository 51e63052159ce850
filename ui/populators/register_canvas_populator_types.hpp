#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The canvas, canvas group, scroll view, page snap, enable, onboarding and
// progress populators, and the progress smoothing they share with the
// object-template controller.
void RegisterCanvasPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
