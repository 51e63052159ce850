// The device's local-notification service. This game ships without local
// notifications, so the service schedules nothing; its calls are only
// recorded, which lets a test show that nobody asked it for anything.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device/call_log.hpp"

namespace tv::platform {

class LocalNotifications {
 public:
  explicit LocalNotifications(CallLog& log) : log_(log) {}

  // Always false: nothing can be scheduled here.
  bool IsSupported() const { return log_.Answer("LocalNotifications.IsSupported", false); }
  void Schedule(std::int32_t id, const std::string& title, const std::string& body, std::int64_t delaySeconds);
  void Cancel(std::int32_t id);
  void CancelAll();

 private:
  CallLog& log_;
};

}  // namespace tv::platform
