// The operating system's advertising identifier. The request is asynchronous:
// a supported device answers a number of frames later, on the main thread,
// through the delivery the engine installs (its main-thread dispatcher). The
// call log records the request and the answer's flags, never the identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

class AdvertisingId {
 public:
  // (identifier, tracking enabled, error text)
  using Answer = std::function<void(const std::string&, bool, const std::string&)>;
  // Runs the delivery on the main thread `delayFrames` frames from now.
  using Delivery = std::function<void(std::function<void()> delivery, std::uint32_t delayFrames)>;

  AdvertisingId(const DeviceConfig& config, CallLog& log);

  // False, and no answer follows, when the device does not support the request.
  // Without an installed delivery a supported request answers inside the call.
  bool RequestAdvertisingIdentifierAsync(Answer answer);

  void SetDelivery(Delivery delivery) { delivery_ = std::move(delivery); }

 private:
  CallLog& log_;
  bool supported_;
  std::string identifier_;
  bool trackingEnabled_;
  std::string error_;
  std::uint32_t delayFrames_;
  Delivery delivery_;
};

}  // namespace tv::platform
