/*
 * Keeps the list of wanted notifications and passes changes on to the device's local-notification
 * service while notifications are enabled. Scheduling cancels the same id first, so an id is
 * pending at most once, and it updates the list before asking whether the device may be told.
 */
#include "template/gamemanager/game_notifications_manager.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/device/device_services.hpp"
#include "platform/engine/engine.hpp"

namespace tv::tmpl {

GameNotificationsManager::GameNotificationsManager() = default;
GameNotificationsManager::~GameNotificationsManager() = default;

void GameNotificationsManager::Initialise(std::vector<GameNotificationChannel> channels) {
  channels_ = std::move(channels);
  initialised_ = true;
}

bool GameNotificationsManager::Enabled() const {
  return switchedOn_ && platform::Engine::Current().Device().LocalNotifications().IsSupported();
}

// Flips the flag only: pending entries are neither withdrawn from the device nor sent to it.
void GameNotificationsManager::SetEnabled(bool enabled) { switchedOn_ = enabled; }

void GameNotificationsManager::Schedule(const GameNotification& notification) {
  Cancel(notification.id);
  pending_.push_back(notification);
  if (!Enabled()) return;
  platform::Engine& engine = platform::Engine::Current();
  // The cast cuts fractions, so 90.9 seconds become 90; a delivery time 10 seconds past gives -10,
  // which is raised to 0 below.
  const auto delay = std::chrono::duration_cast<std::chrono::seconds>(notification.deliveryTime -
                                                                      engine.Clock().LocalNow());
  engine.Device().LocalNotifications().Schedule(notification.id, notification.title, notification.body,
                                                std::max<std::int64_t>(0, delay.count()));
}

void GameNotificationsManager::Cancel(std::int32_t id) {
  const auto erased = std::erase_if(pending_, [id](const GameNotification& pending) { return pending.id == id; });
  // An id that was not pending causes no device call.
  if (erased > 0 && Enabled()) platform::Engine::Current().Device().LocalNotifications().Cancel(id);
}

}  // namespace tv::tmpl
