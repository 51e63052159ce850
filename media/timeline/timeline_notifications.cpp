/*
 * Gives the reflection layer the two timeline notifications, both with timelineId as a field, and
 * builds one of them from a kind value, moving the given id into it.
 */
#include "media/timeline/timeline_notifications.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

TV_TYPE(tv::media::NotificationTimelineStart, tv::framework::INotification, "Tarvolin")
  TV_FIELD(timelineId)
TV_TYPE_END

TV_TYPE(tv::media::NotificationTimelineEnd, tv::framework::INotification, "Tarvolin")
  TV_FIELD(timelineId)
TV_TYPE_END

std::unique_ptr<framework::INotification> MakeTimelineNotification(TimelineNotificationType type, std::string id) {
  switch (type) {
    case TimelineNotificationType::TimelineStart:
      return std::make_unique<NotificationTimelineStart>(std::move(id));
    case TimelineNotificationType::TimelineEnd:
      return std::make_unique<NotificationTimelineEnd>(std::move(id));
  }
  // Both cases return and the switch has no default, so only a value outside the enumerators, such
  // as 2, gets here.
  throw tv::InvalidCastException("Specified cast is not valid.");
}

}  // namespace tv::media
