// The local-notification manager. This game ships without local
// notifications: the manager is switched off, both flags stay false and every
// operation does nothing. The template reads the flags and calls no more.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/managers/manager.hpp"
#include "framework/notifications/notification.hpp"

namespace tv::online {

// A notification to schedule; it keeps none of what it is made from.
class LocalNotification {
 public:
  LocalNotification(std::chrono::seconds delay, std::int32_t id, const std::string& title, const std::string& body);
};

class LocalNotificationManager : public framework::Manager {
  TV_REFLECTABLE(LocalNotificationManager);

 public:
  LocalNotificationManager() = default;

  bool Enabled() const { return false; }
  bool Activated() const { return false; }
  // `onReady` is never run.
  void Activate(std::function<void()> onReady);
  void ScheduleNotification(const LocalNotification& notification);
  void CancelNotification(std::int32_t notificationId);
  void CancelAllNotifications();
};

// The player opened a local notification with this title.
class NotificationLocalNotificationOpened : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationLocalNotificationOpened);

 public:
  NotificationLocalNotificationOpened() = default;
  explicit NotificationLocalNotificationOpened(std::string notificationTitle) : title(std::move(notificationTitle)) {}
  std::string title;
};

// A local notification with this title was scheduled.
class NotificationLocalNotificationScheduled : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationLocalNotificationScheduled);

 public:
  NotificationLocalNotificationScheduled() = default;
  explicit NotificationLocalNotificationScheduled(std::string notificationTitle) : title(std::move(notificationTitle)) {}
  std::string title;
};

}  // namespace tv::online
