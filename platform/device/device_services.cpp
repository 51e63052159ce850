/*
 * Builds the device services from one checked config, then empties the call log they share.
 */
#include "platform/device/device_services.hpp"

namespace tv::platform {

namespace {

// Runs inside the initializer list, so a bad config throws before the log or a service is built.
DeviceConfig Validated(DeviceConfig config) {
  Validate(config);
  return config;
}

}  // namespace

DeviceServices::DeviceServices(DeviceConfig config)
    : config_(Validated(std::move(config))),
      log_(config_.call_log_capacity),
      screen_(config_, log_),
      locale_(config_, log_),
      vibrator_(config_, log_),
      application_(config_, log_),
      os_bridge_(config_, log_, application_.PersistentDataPath()),
      info_(config_, log_),
      advertising_id_(config_, log_) {
  // Building the services is not a call anyone made.
  log_.Clear();
}

}  // namespace tv::platform
