// The local-notifications service as the game managers use it: a component
// on its own scene object that takes the notification channels once, keeps
// the player's switch and hands scheduled notifications to the device's
// local-notification service. The device of this game supports none, so the
// service never reports notifications enabled and nothing reaches the device;
// what was asked is still kept, for the game managers' own bookkeeping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/time.hpp"

namespace tv::tmpl {

// One channel of local notifications.
struct GameNotificationChannel {
  enum class Style : std::int32_t { None = 0, Popup = 1 };
  enum class Privacy : std::int32_t { Secret = -1, Private = 0, Public = 1 };

  std::string id;
  std::string name;
  std::string description;
  Style style = Style::Popup;
  bool showsBadge = false;
  bool showLights = false;
  bool vibrates = false;
  bool highPriority = false;
  Privacy privacy = Privacy::Public;
  std::vector<std::int64_t> vibrationPattern;
};

// One notification to deliver.
struct GameNotification {
  std::int32_t id = 0;
  std::string title;
  std::string body;
  std::string group;
  std::string smallIcon;
  std::string largeIcon;
  platform::LocalTime deliveryTime{};
  // Delivered again after the game returns to the foreground.
  bool reschedule = false;
};

class GameNotificationsManager final : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(GameNotificationsManager);

 public:
  // Queue, clear on foregrounding and reschedule the marked ones.
  static constexpr std::int32_t QueueClearAndReschedule = 7;

  GameNotificationsManager();
  ~GameNotificationsManager() override;

  std::int32_t mode = QueueClearAndReschedule;

  void Initialise(std::vector<GameNotificationChannel> channels);
  bool Initialised() const { return initialised_; }
  const std::vector<GameNotificationChannel>& Channels() const { return channels_; }

  // The player's switch, and whether the device delivers notifications at all.
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Replaces a pending notification of the same id.
  void Schedule(const GameNotification& notification);
  void Cancel(std::int32_t id);
  const std::vector<GameNotification>& Pending() const { return pending_; }

 private:
  bool initialised_ = false;
  bool switchedOn_ = true;
  std::vector<GameNotificationChannel> channels_;
  std::vector<GameNotification> pending_;
};

}  // namespace tv::tmpl
