#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The image, sequence, raw image, outline, material and phase image populators and the video player populator.
void RegisterImagePopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
