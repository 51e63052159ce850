/*
 * Describes the configuration records to the reflection system and produces ready-to-use runtime
 * configurations. The field tables pair with the TV_REFLECTABLE marks in the class definitions.
 * GetInstance loads the authored asset through the current engine's resources, copies it, and lets
 * RuntimeSecrets overwrite the advertising and attribution settings in the copy. The stored asset
 * therefore keeps its authored values, and a caller may change its own instance without affecting
 * others.
 */
#include "template/configuration/runtime_configuration.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "template/configuration/runtime_secrets.hpp"

namespace tv::tmpl {

// The second argument is the base type, void where a record has none. AttributionConfiguration and
// InstallTrackerConfiguration name ApplicationIdConfiguration there and list just the fields they
// add, so the base in a table has to agree with the C++ base class.
TV_TYPE(AdvertConfiguration, void, "Tarvolin")
  TV_FIELD(advertisingIdIos)
  TV_FIELD(advertisingSecretIos)
  TV_FIELD(bannerIdIos)
  TV_FIELD(interstitialIdIos)
  TV_FIELD(rewardedIdIos)
  TV_FIELD(advertisingIdAndroid)
  TV_FIELD(advertisingSecretAndroid)
  TV_FIELD(bannerIdAndroid)
  TV_FIELD(interstitialIdAndroid)
  TV_FIELD(rewardedIdAndroid)
TV_TYPE_END

TV_TYPE(ApplicationIdConfiguration, void, "Tarvolin")
  TV_FIELD(iosAppId)
  TV_FIELD(androidMode)
  TV_FIELD(androidAppId)
TV_TYPE_END

TV_TYPE(AttributionConfiguration, ApplicationIdConfiguration, "Tarvolin")
  TV_FIELD(apiKey)
  TV_FIELD(apiSecret)
TV_TYPE_END

TV_TYPE(InstallTrackerConfiguration, ApplicationIdConfiguration, "Tarvolin")
  TV_FIELD(developerKey)
TV_TYPE_END

TV_TYPE(GameSettingsConfiguration, void, "Tarvolin")
  TV_FIELD(neverDisplayLogo)
  TV_FIELD(disableLogoAfterPlay)
  TV_FIELD(disableScoreDisplay)
  TV_FIELD(autoStartGame)
  TV_FIELD(autoRestartGame)
  TV_FIELD(allowBonus)
  TV_FIELD(disableReview)
  TV_FIELD(disableNotifications)
  TV_FIELD(showSettings)
  TV_FIELD(enableSound)
  TV_FIELD(enableMusic)
  TV_FIELD(showPlayerName)
  TV_FIELD(showCrossPromotion)
TV_TYPE_END

TV_TYPE(IdleTemplateExperimentDefaults, void, "Tarvolin")
  TV_FIELD(unlocksBlockTime)
TV_TYPE_END

TV_TYPE(SegmentDefaults, void, "Tarvolin")
  TV_FIELD(interstitialsDisabledSegment)
  TV_FIELD(bannersDisabledSegment)
  TV_FIELD(rewardedVideosDisabledSegment)
  TV_FIELD(rewardedVideosBypassedSegment)
TV_TYPE_END

TV_TYPE(TemplateExperimentDefaults, void, "Tarvolin")
  TV_FIELD(advertsDisabled)
  TV_FIELD(bannersEnabled)
  TV_FIELD(interstitialsEnabled)
  TV_FIELD(rewardedVideosEnabled)
  TV_FIELD(bypassRewardedVideos)
  TV_FIELD(advertInterval)
  TV_FIELD(advertBlockTime)
  TV_FIELD(firstSessionAdvertBlockTime)
  TV_FIELD(crossPromotionDuration)
  TV_FIELD(crossPromotionBlockTime)
  TV_FIELD(crossPromotionAdvertBlockTime)
  TV_FIELD(idleTemplateDefaults)
  TV_FIELD(segmentDefaults)
TV_TYPE_END

TV_TYPE(RuntimeConfiguration::NotificationInfoDefault, void, "Tarvolin", TV_NESTED_IN(RuntimeConfiguration))
  TV_FIELD(title)
  TV_FIELD(body)
TV_TYPE_END

TV_TYPE(RuntimeConfiguration, framework::FrameworkDataObject, "Tarvolin")
  TV_FIELD(supportEmail)
  TV_FIELD(deepLinkIdentifier)
  TV_FIELD(logoSplashPrefab)
  TV_FIELD(advertConfiguration)
  TV_FIELD(attribution)
  TV_FIELD(experimentDefaults)
  TV_FIELD(supportUrl)
  TV_FIELD(deepLinkIdentifierWhitelist)
  TV_FIELD(bannerPosition)
  TV_FIELD(bannerVisibility)
  TV_FIELD(launchBannerSetting)
  TV_FIELD(menuBannerSetting)
  TV_FIELD(gameBannerSetting)
  TV_FIELD(continueBannerSetting)
  TV_FIELD(continueBannerSettingSet)
  TV_FIELD(launchBannerSettingSet)
  TV_FIELD(orientation)
  TV_FIELD(loadEditorSaveGame)
  TV_FIELD(gameSettings)
  TV_FIELD(notificationInfoDefaults)
TV_TYPE_END

platform::AssetRef<RuntimeConfiguration> RuntimeConfiguration::GetInstance() {
  platform::Resources& store = platform::Engine::Current().GetResources();
  // The store keeps what it loaded; each caller gets a copy of its own.
  auto stored = platform::AssetRefCast<RuntimeConfiguration>(
      store.LoadOrThrow(ResourcePath, &platform::TypeOf<RuntimeConfiguration>()));
  // The copy has to come before the secrets: applied to the stored object, they would stay in the
  // store and show up in later copies.
  platform::AssetRef<RuntimeConfiguration> instance = platform::Instantiate(*stored);
  // Runs on each call, so the file and the environment are read anew every time. An exception from
  // here leaves GetInstance without a result, and the caller never sees a half-filled
  // configuration.
  RuntimeSecrets::Apply(*instance);
  return instance;
}

}  // namespace tv::tmpl
