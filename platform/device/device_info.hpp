// Hardware facts: model, form factor, battery, and the time since the device booted.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

class DeviceInfo {
 public:
  using BootClock = std::function<std::chrono::milliseconds()>;

  DeviceInfo(const DeviceConfig& config, CallLog& log);

  const std::string& Model() const;
  bool IsTablet() const;
  float BatteryLevel() const;
  tv::platform::BatteryStatus BatteryStatus() const;
  // Real time since boot, sleep included, in whole milliseconds.
  std::chrono::milliseconds ElapsedSinceBoot() const;

  // The engine hands over its device clock here; empty goes back to the monotonic clock.
  void SetBootClock(BootClock clock);

 private:
  CallLog& log_;
  std::string model_;
  bool tablet_;
  float battery_level_;
  tv::platform::BatteryStatus battery_status_;
  BootClock boot_clock_;
};

}  // namespace tv::platform
