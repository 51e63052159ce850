// The base tier of the game manager that a game plugs into the template with:
// reach to every service through the template initialiser, consent
// applicability, the advert switches, local notifications and the debug text.
//
// Every service is looked up afresh through the initialiser that acquired the
// manager last; before an acquisition (or after shutdown) the look-ups answer
// none, and those answering a reference raise InvalidOperationException.
// Main thread only.
//
// The reach members share their names with the service types, so inside the
// tiers and their subclasses the template's own types are written qualified
// (tmpl::TemplateAnalyticsManager).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/managers/manager.hpp"
#include "online/adverts/advert_types.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "framework/data/data_storage_node.hpp"
#include "platform/engine/object.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/data/template_enumerations.hpp"
#include "template/gamemanager/game_notifications_manager.hpp"

namespace tv::framework {
class SaveGameManager;
}  // namespace tv::framework
namespace tv::media {
class TouchManager;
}  // namespace tv::media
namespace tv::online {
class AdvertManager;
class SocialManager;
}  // namespace tv::online

namespace tv::tmpl {

class BaseTemplateExperimentManager;
class BaseTemplateInitialiser;
class RuntimeConfiguration;
class TarvolinIoManager;
class TemplateAnalyticsManager;
class TemplateConfiguration;
class TemplateDataManager;
class TemplateSaveGameManager;
class TemplateUiManager;

class BaseTemplateGameManager : public framework::Manager {
  TV_REFLECTABLE(BaseTemplateGameManager);

 public:
  // The advert enumerations that analytics carry (declared with the analytics
  // manager, below the tiers): why an advert is shown, how it ended, why none could be.
  using AdvertServedReason = tmpl::AdvertServedReason;
  using AdvertServedStatus = tmpl::AdvertServedStatus;
  using AdvertUnavailableReason = tmpl::AdvertUnavailableReason;
  using GdprMode = base_template_detail::GdprMode;
  using DebugMenuMode = base_template_detail::DebugMenuMode;

  using NotificationChannel = GameNotificationChannel;
  using NotificationStyle = GameNotificationChannel::Style;
  using NotificationPrivacy = GameNotificationChannel::Privacy;

  static constexpr const char* NotificationsEnabledKey = "BaseTemplateGameManager_NotificationsEnabled";
  static constexpr const char* EnableNotificationsRequestCountKey =
      "BaseTemplateGameManager_EnableNotificationsRequestCount";
  // The localisation sheet of every notification text.
  static constexpr const char* NotificationSheet = "notifications";
  static constexpr const char* NotificationsObjectName = "Game Notitications Manager";
  // How often one enable-notifications request is shown at most.
  static constexpr std::int32_t MaximumEnableNotificationsRequests = 3;

  ~BaseTemplateGameManager() override;

  // ---- service reach ----
  // The initialiser as the template's; none without one, InvalidCastException
  // for an initialiser of another kind.
  virtual BaseTemplateInitialiser* TemplateInitialiser() const;
  tmpl::RuntimeConfiguration* RuntimeConfiguration() const;
  tmpl::TemplateAnalyticsManager* AnalyticsManager() const;
  online::AdvertManager* AdvertManager() const;
  TemplateDataManager* DataManager() const;
  // The initialiser's save store: InvalidOperationException without one.
  framework::SaveGameManager& SaveGameManager() const;
  tmpl::TemplateSaveGameManager* TemplateSaveGameManager() const;
  BaseTemplateExperimentManager* ExperimentManager() const;
  framework::Manager* GameExperimentManager() const;
  media::TouchManager* TouchManager() const;
  online::SocialManager* SocialManager() const;
  // Loaded on first use and kept.
  tmpl::TemplateConfiguration* TemplateConfiguration() const;

  // AdvertManager::Activate.
  bool InitialiseAdvertManager(std::function<void()> onComplete, std::function<void()> onFailed);
  // The initialiser's Restart.
  void RestartTemplate();

  // ---- virtual operations ----
  // The advert manager has a platform.
  virtual bool AdvertsSupported() const;
  // The ad-free mode: interstitials and banners are blocked while it is on.
  virtual bool NoAdsMode() const { return noAdsMode_; }
  virtual bool GdprApplicable() const;
  virtual bool CcpaApplicable() const;
  virtual TemplateUiManager* UiManager() const = 0;
  // The web-service client; none until a tier brings one.
  virtual TarvolinIoManager* IoManager() const { return nullptr; }
  // The stored switch (default true) and the service reports notifications
  // enabled; setting it switches the service and stores the switch.
  virtual bool NotificationsEnabled() const;
  virtual void SetNotificationsEnabled(bool enabled);
  // The switch is stored and off.
  virtual bool NotificationsDisabled() const;
  virtual void ShowEnableNotificationsRequest(const std::string& title, const std::string& body,
                                              const std::string& button);
  // Segment + "/v" + version + build number suffix.
  virtual std::string DebugInfoText() const;

  // Switches the ad-free mode; switching it on raises NoAdsModeHasChanged.
  void SetNoAdsMode(bool enabled);
  platform::Event<bool> NoAdsModeHasChanged;

  // ---- advert switches (the experiment variables against the player's segment) ----
  // The initialiser's segment, worked out afresh; "default" without an initialiser.
  std::string Segment() const;
  bool AdvertsDisabled() const;
  bool BannersEnabled() const;
  bool InterstitialsEnabled() const;
  bool RewardedVideosEnabled() const;
  // "rvs_bypassed", or the segment matches "byp_rvs_seg".
  bool RewardedVideosBypassed() const;
  // The pacing variables, in seconds: "ad_interval", "ad_blktme", "ad_blktme_1".
  double AdvertInterval() const;
  double AdvertBlockTime() const;
  double FirstSessionAdvertBlockTime() const;

  // ---- local notifications ----
  // Adds a channel for the service's initialisation; InvalidOperationException
  // once the service was initialised with channels.
  void RegisterNotificationChannel(const std::string& id, const std::string& nameKey,
                                   const std::string& descriptionKey, NotificationStyle style, bool showsBadge,
                                   bool showLights, bool vibrates, bool highPriority, NotificationPrivacy privacy,
                                   std::vector<std::int64_t> vibrationPattern = {});
  void InitialiseNotificationManager();
  void WhenNotificationManagerInitialised(std::function<void()> action);
  // Delivery after `delaySeconds` from now on the local clock.
  void ScheduleNotification(bool reschedule, const std::string& channel, std::uint16_t id, double delaySeconds,
                            const std::string& titleKey, const std::string& bodyKey, const std::string& smallIcon,
                            const std::string& largeIcon);
  // The text id's hash, cut to 16 bits, as the id.
  void ScheduleNotification(bool reschedule, const std::string& channel, const std::string& id, double delaySeconds,
                            const std::string& titleKey, const std::string& bodyKey, const std::string& smallIcon,
                            const std::string& largeIcon);
  void CancelNotification(const std::string& channel, std::uint16_t id);
  // The id in bits 0 to 15, the low 15 bits of the channel's hash in bits 16
  // to 30; bit 31 stays 0. Stable across runs and builds.
  static std::int32_t GetNotificationId(std::string_view channel, std::uint16_t id);
  // The text's hash cut to 16 bits.
  static std::uint16_t GetNotificationId(std::string_view id);
  // The fixed string hash of notification ids (32-bit FNV-1a over the bytes).
  static std::uint32_t StableHash(std::string_view text);
  void RequestEnableNotifications(const std::string& title, const std::string& body, const std::string& button);

  bool NotificationManagerInitialised() const { return notificationManagerInitialised_; }
  platform::Event<> NotificationManagerHasInitialised;
  // The service component, made on first use.
  GameNotificationsManager& NotificationsService();

  // ---- data tables ----
  // The game-data rows of type T; none in the base.
  template <class T>
  std::vector<platform::AssetRef<T>> GetMetaDataStorage() const {
    std::vector<platform::AssetRef<T>> rows;
    for (const auto& row : GetMetaDataStorageRows(platform::TypeOf<T>())) {
      if (auto typed = platform::AssetRefCast<T>(row)) rows.push_back(std::move(typed));
    }
    return rows;
  }
  virtual std::vector<platform::AssetRef<framework::DataStorageNode>> GetMetaDataStorageRows(
      const platform::TypeInfo& rowType) const;

 protected:
  BaseTemplateGameManager();

  // Creates the channel list.
  void OnInitialise() override;
  void OnShutdown() override;

  // The stored request counts; a stored text that does not read as a
  // dictionary reads as empty (and is rewritten at the next count).
  platform::OrderedMap<std::string, std::int32_t> ReadEnableNotificationsRequestCount();

 private:
  mutable platform::AssetRef<tmpl::TemplateConfiguration> cachedTemplateConfiguration_;
  std::optional<std::vector<NotificationChannel>> notificationChannelList_;
  bool notificationManagerInitialised_ = false;
  platform::Ref<GameNotificationsManager> gameNotificationsManager_;
  bool noAdsMode_ = false;
};

}  // namespace tv::tmpl
