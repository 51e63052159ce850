/*
 * Answers questions about the hardware from values taken out of the config at construction,
 * passing each through the shared call log. Time since boot differs: a replaceable clock function
 * works it out on each call, after the call is recorded.
 */
#include "platform/device/device_info.hpp"

namespace tv::platform {

DeviceInfo::DeviceInfo(const DeviceConfig& config, CallLog& log)
    : log_(log),
      model_(config.device_model),
      tablet_(config.is_tablet),
      battery_level_(config.battery_level),
      battery_status_(config.battery_status) {
  // Going through the setter gives an empty config clock the same fallback, so boot_clock_ can be
  // called without a check.
  SetBootClock(config.elapsed_since_boot);
}

const std::string& DeviceInfo::Model() const { return log_.Answer("DeviceInfo.Model", model_); }

bool DeviceInfo::IsTablet() const { return log_.Answer("DeviceInfo.IsTablet", tablet_); }

float DeviceInfo::BatteryLevel() const { return log_.Answer("DeviceInfo.BatteryLevel", battery_level_); }

tv::platform::BatteryStatus DeviceInfo::BatteryStatus() const { return log_.Answer("DeviceInfo.BatteryStatus", battery_status_); }

std::chrono::milliseconds DeviceInfo::ElapsedSinceBoot() const {
  log_.Record("DeviceInfo.ElapsedSinceBoot");
  return boot_clock_();
}

void DeviceInfo::SetBootClock(BootClock clock) {
  if (!clock) {
    // On Linux the steady clock counts from boot.
    clock = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
  }
  boot_clock_ = std::move(clock);
}

}  // namespace tv::platform
