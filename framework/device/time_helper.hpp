// The frame time for timed effects, capped so a long frame (a hitch, a return
// from the background) does not make them jump.
#pragma once

namespace tv::framework {

class TimeHelper {
 public:
  TimeHelper() = delete;

  // One fifteenth of a second.
  static constexpr float maximumDeltaTime = 0.06666667f;

  // The frame's unscaled duration in seconds, at most maximumDeltaTime.
  static float CappedUnscaledDeltaTime();
};

}  // namespace tv::framework
