// The device's vibrator. Vibrations are recorded instead of felt.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

struct Vibration {
  enum class Kind { Default, OneShot, Pattern };
  Kind kind = Kind::Default;
  std::int64_t milliseconds = 0;       // OneShot
  std::vector<std::int64_t> pattern;   // Pattern: wait, on, off, on, ... in milliseconds
  int repeat = -1;                     // Pattern: index to repeat from, -1 for once
  friend bool operator==(const Vibration&, const Vibration&) = default;
};

class Vibrator {
 public:
  Vibrator(const DeviceConfig& config, CallLog& log);

  bool HasVibrator() const;
  // The device's own short vibration.
  void Vibrate();
  void Vibrate(std::int64_t milliseconds);
  void Vibrate(std::span<const std::int64_t> pattern, int repeat = -1);

  // What was felt, in order; a device without a vibrator feels nothing.
  const std::vector<Vibration>& Vibrations() const { return vibrations_; }

 private:
  void Add(Vibration vibration);

  CallLog& log_;
  bool has_vibrator_;
  std::vector<Vibration> vibrations_;
};

}  // namespace tv::platform
