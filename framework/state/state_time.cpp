/*
 * Reads the running engine's boot clock and falls back to zero, so states can be entered without
 * an engine.
 */
#include "framework/state/state_time.hpp"

#include "platform/engine/engine.hpp"

namespace tv::framework::state_detail {

platform::Ticks MonotonicNow() {
  platform::Engine* engine = platform::Engine::TryCurrent();
  return engine != nullptr ? engine->Clock().ElapsedSinceBoot() : platform::Ticks::zero();
}

}  // namespace tv::framework::state_detail
