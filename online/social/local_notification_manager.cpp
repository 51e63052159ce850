/*
 * Gives the manager's operations empty bodies and describes it and its two notifications to the
 * reflection system, with the title as a runtime field. The (void) casts only mark parameters as
 * used.
 */
#include "online/social/local_notification_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(LocalNotificationManager, framework::Manager, "Tarvolin")
TV_TYPE_END

TV_TYPE(NotificationLocalNotificationOpened, framework::BaseNotification, "Tarvolin")
  TV_RUNTIME_FIELD(title)
TV_TYPE_END

TV_TYPE(NotificationLocalNotificationScheduled, framework::BaseNotification, "Tarvolin")
  TV_RUNTIME_FIELD(title)
TV_TYPE_END

LocalNotification::LocalNotification(std::chrono::seconds delay, std::int32_t id, const std::string& title,
                                     const std::string& body) {
  (void)delay;
  (void)id;
  (void)title;
  (void)body;
}

// The callback is destroyed unrun when this returns, so no caller may put work it depends on in
// there.
void LocalNotificationManager::Activate(std::function<void()> onReady) { (void)onReady; }

void LocalNotificationManager::ScheduleNotification(const LocalNotification& notification) { (void)notification; }

void LocalNotificationManager::CancelNotification(std::int32_t notificationId) { (void)notificationId; }

void LocalNotificationManager::CancelAllNotifications() {}

}  // namespace tv::online
