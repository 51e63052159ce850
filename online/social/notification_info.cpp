/*
 * Lists the reflected fields of one reminder slot and of the ten-slot record, whose fields are
 * themselves NotificationInfo values; the default times and percentages stay in the class.
 */
#include "online/social/notification_info.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(NotificationInfo, void, "Tarvolin")
  TV_FIELD(triggerTimeInMinutes)
  TV_FIELD(triggerPercentage)
TV_TYPE_END

TV_TYPE(NotificationInfoDefaults, void, "Tarvolin")
  TV_FIELD(notification01)
  TV_FIELD(notification02)
  TV_FIELD(notification03)
  TV_FIELD(notification04)
  TV_FIELD(notification05)
  TV_FIELD(notification06)
  TV_FIELD(notification07)
  TV_FIELD(notification08)
  TV_FIELD(notification09)
  TV_FIELD(notification10)
TV_TYPE_END

}  // namespace tv::online
