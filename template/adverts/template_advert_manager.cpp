/*
 * Connects the game's advert manager to an advertising platform. Activate gathers what it needs
 * from the initialiser and the configurations, creates and starts the platform, and subscribes to
 * its clicks; Deactivate undoes the subscription. A click travels from the platform's thread
 * through AdvertClicked to the analytics manager on the main thread. The shared token alive_ ties
 * the two ends together: once it is reset, clicks still on their way are dropped.
 */
#include "template/adverts/template_advert_manager.hpp"

#include <utility>

#include "framework/startup/initialiser.hpp"
#include "online/adverts/mediation_advert_platform.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "template/adverts/template_initialiser_services.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/configuration/template_configuration.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateAdvertManager, online::AdvertManager, "Tarvolin")
TV_TYPE_END

TemplateAdvertManager::PlatformFactory TemplateAdvertManager::platformFactory;

ITemplateInitialiserServices& TemplateAdvertManager::TemplateInitialiser() const {
  auto* initialiser = dynamic_cast<ITemplateInitialiserServices*>(&framework::Initialiser::Of(*this));
  if (initialiser == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return *initialiser;
}

RuntimeConfiguration& TemplateAdvertManager::runtimeConfiguration() const {
  RuntimeConfiguration* configuration = TemplateInitialiser().runtimeConfiguration();
  if (configuration == nullptr) throw InvalidOperationException("The runtime configuration has not been loaded");
  return *configuration;
}

TemplateAnalyticsManager& TemplateAdvertManager::analyticsManager() const {
  TemplateAnalyticsManager* analytics = TemplateInitialiser().analyticsManager();
  if (analytics == nullptr) throw InvalidOperationException("The analytics manager has not been acquired");
  return *analytics;
}

platform::AssetRef<TemplateConfiguration> TemplateAdvertManager::templateConfiguration() const {
  return TemplateConfiguration::GetInstance();
}

std::string TemplateAdvertManager::CustomSegment() const { return TemplateInitialiser().Segment(); }

bool TemplateAdvertManager::Activate(FlagAction onActivated, std::shared_ptr<online::IAdvertPlatform>& advertPlatform) {
  ITemplateInitialiserServices& initialiser = TemplateInitialiser();
  const AdvertConfiguration& keys = runtimeConfiguration().AdvertConfiguration();
  // Read before the platform exists: a missing configuration leaves no half-made platform.
  const platform::AssetRef<TemplateConfiguration> configuration = templateConfiguration();

  // A factory that has been set wins over the mediation platform, and the SDK is not even looked
  // up then.
  advertPlatform = platformFactory ? platformFactory()
                                   : std::make_shared<online::MediationAdvertPlatform>(
                                         platform::AdsSdk::Of(platform::Engine::Current()));
  if (!advertPlatform) return false;
  // A new token for each activation, so a click held over from an earlier one cannot pass as
  // current.
  alive_ = std::make_shared<const bool>(true);

  for (const std::string& deviceId : configuration->adMobTestDevices)
    advertPlatform->AddTestDevice(online::AdTestDeviceType::AdMob, deviceId);
  advertPlatform->SetSegment(false, 0, initialiser.Segment());
  const bool initialised =
      advertPlatform->Initialise(this, keys.advertisingIdAndroid, keys.advertisingSecretAndroid, keys.bannerIdAndroid,
                                 keys.interstitialIdAndroid, keys.rewardedIdAndroid, std::move(onActivated));
  if (initialised) {
    // The handler keeps its own weak view: the platform may call it from any thread.
    std::weak_ptr<const bool> alive = alive_;
    // Kept as a member because Deactivate has to hand the same delegate to Remove.
    clickedHandler_ = online::IAdvertPlatform::ClickedEventType::DelegateType(
        this, [this, alive](online::AdType adType, const std::string& placement) {
          if (!alive.expired()) AdvertClicked(adType, placement, alive);
        });
    // Reached only after a successful start; a failed one adds no subscription for Deactivate to
    // remove.
    advertPlatform->ClickedEvent().Add(clickedHandler_);
  }
  advertPlatform->SetUserId(initialiser.DeviceId());
  return initialised;
}

void TemplateAdvertManager::Deactivate(const std::shared_ptr<online::IAdvertPlatform>& advertPlatform) {
  // Dropped before the handler is removed, so a click arriving in between already finds the token
  // expired.
  alive_.reset();
  if (advertPlatform && !clickedHandler_.IsEmpty()) advertPlatform->ClickedEvent().Remove(clickedHandler_);
  clickedHandler_ = nullptr;
}

void TemplateAdvertManager::AdvertClicked(online::AdType adType, const std::string& placement,
                                          const std::weak_ptr<const bool>& alive) {
  SafeInvoke([this, alive, adType, placement] {
    // Checked again because Deactivate may have run between the queueing of the click and this
    // call, and analyticsManager() throws when the manager is no longer there.
    if (alive.expired()) return;
    analyticsManager().LogAdvertClicked(adType, placement);
  });
}

}  // namespace tv::tmpl
