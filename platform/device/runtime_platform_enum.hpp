// The reflection entry of the platform value, so authored data can name it
// ("Android", "IOS", ...). Registered with the engine's types.
#pragma once

#include "platform/core/reflect/enum_info.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

TV_ENUM(RuntimePlatform, Android, IOS, Linux, Windows, MacOS)

}  // namespace tv::platform
