// What differs per build of a game: the advertising platform's keys and unit
// ids, the deep-link identifier, the support address for crash reports, the
// splash template, the attribution settings and the defaults of the remote
// variables. Authored as the data asset "configuration/runtimeconfiguration".
//
//   platform::AssetRef<RuntimeConfiguration> configuration = RuntimeConfiguration::GetInstance();
//   configuration->DeepLinkScheme();    // "kx" + deepLinkIdentifier
//
// The repository holds placeholders for the advertising and attribution
// settings; the real ones come from RuntimeSecrets (a local file or the
// environment) when an instance is made. Nothing prints them.
#pragma once

#include <string>
#include <vector>

#include "framework/objects/framework_data_object.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"

namespace tv::tmpl {

// The ten settings of the advertising mediation SDK: application key, security
// token and the banner, interstitial and rewarded unit ids per platform.
class AdvertConfiguration {
  TV_REFLECTABLE(AdvertConfiguration);

 public:
  std::string advertisingIdIos;
  std::string advertisingSecretIos;
  std::string bannerIdIos;
  std::string interstitialIdIos;
  std::string rewardedIdIos;
  std::string advertisingIdAndroid;
  std::string advertisingSecretAndroid;
  std::string bannerIdAndroid;
  std::string interstitialIdAndroid;
  std::string rewardedIdAndroid;
};

// An application's store identifiers (RuntimeConfiguration::ApplicationIdConfiguration).
class ApplicationIdConfiguration {
  TV_REFLECTABLE(ApplicationIdConfiguration);

 public:
  enum class AndroidMode { Disabled = 0, Enabled = 1, CustomIdentfier = 2 };
  TV_NESTED_ENUM(AndroidMode, Disabled, Enabled, CustomIdentfier)

  std::string iosAppId;
  AndroidMode androidMode = AndroidMode::Disabled;
  std::string androidAppId;
};

// The attribution SDK's key and secret.
class AttributionConfiguration : public ApplicationIdConfiguration {
  TV_REFLECTABLE(AttributionConfiguration);

 public:
  std::string apiKey;
  std::string apiSecret;
};

// An install-tracking SDK's developer key. No part of the game holds this
// record, and no built-in key comes with it: the key is a setting like any other.
class InstallTrackerConfiguration : public ApplicationIdConfiguration {
  TV_REFLECTABLE(InstallTrackerConfiguration);

 public:
  std::string developerKey;
};

// Flags no behaviour reads; carried for the authored data.
class GameSettingsConfiguration {
  TV_REFLECTABLE(GameSettingsConfiguration);

 public:
  bool neverDisplayLogo = false;
  bool disableLogoAfterPlay = false;
  bool disableScoreDisplay = false;
  bool autoStartGame = false;
  bool autoRestartGame = false;
  bool allowBonus = false;
  bool disableReview = false;
  bool disableNotifications = false;
  bool showSettings = true;
  bool enableSound = true;
  bool enableMusic = false;
  bool showPlayerName = false;
  bool showCrossPromotion = true;
};

// The idle manager's own remote-variable default.
class IdleTemplateExperimentDefaults {
  TV_REFLECTABLE(IdleTemplateExperimentDefaults);

 public:
  double unlocksBlockTime = 60;
};

// Segment patterns that switch advert kinds off (or rewarded videos to
// bypassed); empty for none.
class SegmentDefaults {
  TV_REFLECTABLE(SegmentDefaults);

 public:
  std::string interstitialsDisabledSegment;
  std::string bannersDisabledSegment;
  std::string rewardedVideosDisabledSegment;
  std::string rewardedVideosBypassedSegment;
};

// The defaults of the template's remote variables (seconds for the times).
class TemplateExperimentDefaults {
  TV_REFLECTABLE(TemplateExperimentDefaults);

 public:
  bool advertsDisabled = false;
  bool bannersEnabled = true;
  bool interstitialsEnabled = true;
  bool rewardedVideosEnabled = true;
  bool bypassRewardedVideos = false;
  double advertInterval = 120;
  double advertBlockTime = 60;
  double firstSessionAdvertBlockTime = 120;
  double crossPromotionDuration = 60;
  double crossPromotionBlockTime = 60;
  double crossPromotionAdvertBlockTime = 120;
  IdleTemplateExperimentDefaults idleTemplateDefaults;
  SegmentDefaults segmentDefaults;
};

class RuntimeConfiguration : public framework::FrameworkDataObject {
  TV_REFLECTABLE(RuntimeConfiguration);

 public:
  static constexpr const char* ResourcePath = "configuration/runtimeconfiguration";
  static constexpr const char* DefaultLogoSplashPrefab = "LogoSplash/prefab_logosplash";
  static constexpr const char* DeepLinkSchemePrefix = "kx";

  enum class BannerPosition { Bottom = 0, Top = 1, Deprecated = 2 };
  TV_NESTED_ENUM(BannerPosition, Bottom, Top, Deprecated)
  enum class BannerVisibility { Always = 0, OnlyInMenu = 1, Never = 2, Deprecated = 3 };
  TV_NESTED_ENUM(BannerVisibility, Always, OnlyInMenu, Never, Deprecated)
  enum class BannerSetting { Default = 0, Bottom = 1, Top = 2, Disabled = 3 };
  TV_NESTED_ENUM(BannerSetting, Default, Bottom, Top, Disabled)
  enum class Orientation { Portrait = 0, Landscape = 1 };
  TV_NESTED_ENUM(Orientation, Portrait, Landscape)

  // An application's store identifiers (declared beside, so records can derive from it).
  using ApplicationIdConfiguration = tmpl::ApplicationIdConfiguration;

  // One local notification's default texts (localisation keys).
  class NotificationInfoDefault {
    TV_REFLECTABLE(NotificationInfoDefault);

   public:
    std::string title;
    std::string body;
  };

  RuntimeConfiguration() = default;

  // A new copy of the stored asset on every call (nothing is kept between
  // calls), with RuntimeSecrets applied. NotFoundException when the asset is
  // missing; a malformed asset is the loader's JsonException naming the file,
  // the object and the field; a malformed secrets file is RuntimeSecrets'.
  static platform::AssetRef<RuntimeConfiguration> GetInstance();

  // "kx" + deepLinkIdentifier ("kx" alone when it is empty).
  std::string DeepLinkScheme() const { return DeepLinkSchemePrefix + deepLinkIdentifier; }
  const tv::tmpl::AdvertConfiguration& AdvertConfiguration() const { return advertConfiguration; }

  // Read by start-up and the services behind it.
  std::string supportEmail;
  std::string deepLinkIdentifier;
  std::string logoSplashPrefab = DefaultLogoSplashPrefab;
  tv::tmpl::AdvertConfiguration advertConfiguration;
  AttributionConfiguration attribution;
  TemplateExperimentDefaults experimentDefaults;

  // Read by no behaviour; kept for the authored data.
  std::string supportUrl;
  std::vector<std::string> deepLinkIdentifierWhitelist;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerVisibility bannerVisibility = BannerVisibility::Always;
  BannerSetting launchBannerSetting = BannerSetting::Default;
  BannerSetting menuBannerSetting = BannerSetting::Default;
  BannerSetting gameBannerSetting = BannerSetting::Default;
  BannerSetting continueBannerSetting = BannerSetting::Default;
  bool continueBannerSettingSet = false;
  bool launchBannerSettingSet = false;
  Orientation orientation = Orientation::Portrait;
  bool loadEditorSaveGame = false;
  GameSettingsConfiguration gameSettings;
  std::vector<NotificationInfoDefault> notificationInfoDefaults;
};

}  // namespace tv::tmpl
