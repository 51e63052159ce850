// The notifications a timeline's notification clip can trigger, each naming
// the timeline (its owner object's name), and the fixed factory that makes
// them: the clip's kind picks one of two, never a type looked up by name.
#pragma once

#include <memory>
#include <string>

#include "framework/notifications/notification.hpp"

namespace tv::media {

class NotificationTimelineStart final : public framework::INotification {
  TV_REFLECTABLE(NotificationTimelineStart);

 public:
  explicit NotificationTimelineStart(std::string id) : timelineId(std::move(id)) {}
  std::string timelineId;
};

class NotificationTimelineEnd final : public framework::INotification {
  TV_REFLECTABLE(NotificationTimelineEnd);

 public:
  explicit NotificationTimelineEnd(std::string id) : timelineId(std::move(id)) {}
  std::string timelineId;
};

enum class TimelineNotificationType { TimelineStart = 0, TimelineEnd = 1 };

// "NotificationTimelineStart" or "NotificationTimelineEnd" for the kind; an
// unknown kind (a corrupt value) is an invalid-cast error.
std::unique_ptr<framework::INotification> MakeTimelineNotification(TimelineNotificationType type, std::string id);

}  // namespace tv::media
