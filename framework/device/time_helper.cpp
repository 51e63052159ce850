/*
 * Limits the engine's unscaled frame time: 0.5 s becomes about 0.067 s, 0.016 s stays.
 */
#include "framework/device/time_helper.hpp"

#include <algorithm>

#include "platform/engine/time.hpp"

namespace tv::framework {

float TimeHelper::CappedUnscaledDeltaTime() { return std::min(platform::Time::UnscaledDeltaTime(), maximumDeltaTime); }

}  // namespace tv::framework
