/*
 * Answers a request for the advertising identifier from values copied out of the config at
 * construction, either through the installed delivery or at once.
 */
#include "platform/device/advertising_id.hpp"

#include <utility>

namespace tv::platform {

AdvertisingId::AdvertisingId(const DeviceConfig& config, CallLog& log)
    : log_(log),
      supported_(config.advertising_id_supported),
      identifier_(config.advertising_id),
      trackingEnabled_(config.advertising_tracking_enabled),
      error_(config.advertising_id_error),
      delayFrames_(config.advertising_id_delay_frames) {}

bool AdvertisingId::RequestAdvertisingIdentifierAsync(Answer answer) {
  log_.Record("AdvertisingId.Request", {ToArg(supported_)});
  if (!supported_) return false;
  // The closure holds this, so the object and its log must still exist when a delayed answer runs;
  // with an empty callback the answer is still logged.
  auto deliver = [this, answer = std::move(answer)] {
    log_.Record("AdvertisingId.Answer", {ToArg(!identifier_.empty()), ToArg(trackingEnabled_)});
    if (answer) answer(identifier_, trackingEnabled_, error_);
  };
  if (delivery_) {
    delivery_(std::move(deliver), delayFrames_);
  } else {
    deliver();
  }
  return true;
}

}  // namespace tv::platform
