// The texture that UI data values and raw images refer to is the engine's
// one Texture2D; this name stays for the code that spells it so.
#pragma once

#include "platform/render/texture.hpp"

namespace tv::platform {

using Texture = Texture2D;

}  // namespace tv::platform
