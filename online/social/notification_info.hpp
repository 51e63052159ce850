// The reminder slots of the runtime configuration: ten notification times with
// a percentage each. A new record holds the defaults.
#pragma once

#include <cstdint>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::online {

class NotificationInfo {
  TV_REFLECTABLE(NotificationInfo);

 public:
  NotificationInfo() = default;
  NotificationInfo(std::int32_t timeInMinutes, std::int32_t percentage)
      : triggerTimeInMinutes(timeInMinutes), triggerPercentage(percentage) {}

  std::int32_t triggerTimeInMinutes = 0;
  std::int32_t triggerPercentage = 0;

  friend bool operator==(const NotificationInfo&, const NotificationInfo&) = default;
};

class NotificationInfoDefaults {
  TV_REFLECTABLE(NotificationInfoDefaults);

 public:
  NotificationInfoDefaults() = default;

  NotificationInfo notification01{60, 30};      // 1 hour
  NotificationInfo notification02{120, 30};     // 2 hours
  NotificationInfo notification03{300, 30};     // 5 hours
  NotificationInfo notification04{1440, 30};    // 1 day
  NotificationInfo notification05{2880, 30};    // 2 days
  NotificationInfo notification06{7200, 30};    // 5 days
  NotificationInfo notification07{10080, 30};   // 7 days
  NotificationInfo notification08{20160, 30};   // 14 days
  NotificationInfo notification09{43200, 30};   // 30 days
  NotificationInfo notification10{129600, 30};  // 90 days
};

}  // namespace tv::online
