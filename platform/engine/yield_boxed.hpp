// The boxed value a routine may yield (waits one frame).
#pragma once

namespace tv::platform {
struct Boxed {};
}  // namespace tv::platform
