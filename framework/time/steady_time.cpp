#include "framework/time/steady_time.hpp"

#include <time.h>

#include <chrono>
#include <cstdint>

#include "platform/engine/engine.hpp"

namespace tv::framework {

namespace {

std::int64_t MillisecondsSinceBoot() {
  if (platform::Engine* engine = platform::Engine::TryCurrent()) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(engine->Clock().ElapsedSinceBoot()).count();
  }
  // The boot-time clock keeps counting while the device sleeps; the monotonic one does not.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

double SteadyTime::GetSteadyTimeNow() { return double(MillisecondsSinceBoot()) / 1000.0; }

}  // namespace tv::framework
