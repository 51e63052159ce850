// The timeline that time in a state is measured on: the device's time since
// boot in 100 ns ticks, which neither the time scale nor a change of the wall
// clock moves.
#pragma once

#include "platform/engine/time.hpp"

namespace tv::framework::state_detail {

// The running engine's time since boot; zero while no engine runs.
platform::Ticks MonotonicNow();

}  // namespace tv::framework::state_detail
