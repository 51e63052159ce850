// The analytics back end on the attribution SDK. The analytics manager makes
// one at its first activation (consent), sets it up and activates it; from
// then on it hands the SDK the player id and the "Monetisation" events (as
// events named by their "First" text, with "Second" as the attribute "Data"),
// and relays the SDK's deep links to TemplateAnalyticsManager::OnDeepLink.
//
// Set-up places the SDK's component on an object of its own, created inactive
// so that the key, the secret and the session time-out are in place and
// initialise-on-creation is off before the component wakes. The first Activate
// initialises the SDK, gives it the player id (held until then), opts in to
// tracking, resumes it and registers the link handlers; later activations only
// resume, deactivations stop tracking.
//
// The SDK calls the link handlers on its own thread. They only hand the link
// over to the main thread through the execution queue (at once when already on
// it), where the resolved link is built, with the pass-through text as the
// query parameter "_p", and relayed: the relay, analytics and the install
// report are main-thread code without locks.
//
// The secret goes to the SDK component and nowhere else: it is never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/analytics/analytics_manager.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "template/configuration/runtime_configuration.hpp"

namespace tv::tmpl {

class TemplateAnalyticsManager;

class AttributionController final : public online::IAnalyticsController,
                                    public platform::IAttributionDeferredDeepLinkHandler,
                                    public platform::IAttributionResolvedLinkHandler {
  TV_REFLECTABLE(AttributionController);

 public:
  // The query parameter that carries the SDK's pass-through text.
  static constexpr const char* LinkParameterPrefix = "_p";
  // The attribute of a monetisation event's "Second" value.
  static constexpr const char* DataAttribute = "Data";
  static constexpr const char* SdkObjectName = "AttributionSdk";

  AttributionController();
  ~AttributionController() override;

  void SetupController(online::AnalyticsManager& ownerManager, std::int32_t sessionTimeout) override;
  void SetPlayerId(const std::string& id) override;
  void SetExperiment(const std::string& experiment) override { (void)experiment; }
  void SetSegment(const std::string& segment) override { (void)segment; }
  void Activate() override;
  void Deactivate() override;
  void LogAdvert(online::AnalyticsManager::AdvertType type, online::AnalyticsManager::AdvertMode mode,
                 const std::string& provider, const std::string& placement) override;
  void LogCustomEvent(const std::string& eventName, const online::AnalyticsEventData& eventData) override;

  // The SDK's callbacks, on whatever thread it delivers them.
  void OnDeferredDeepLink(const std::string& deepLink) override;
  void OnAttributionLinkResolved(const std::string& deepLink, const std::string& passThrough) override;

  // The link a resolved one becomes: the deep link with "_p" = the escaped
  // pass-through text appended to its query (when there is one), as absolute
  // URI text. UriFormatException for a deep link that is no URI.
  static std::string ResolvedLink(const std::string& deepLink, const std::string& passThrough);

  bool Activated() const { return activated_; }
  // The owning manager when it is the template's, else none.
  TemplateAnalyticsManager* Manager() const { return manager_; }
  // The SDK component made at set-up; none before, or once it is gone.
  platform::AttributionSdk* Sdk() const { return sdk_.get(); }

 private:
  struct Relay;

  // On the main thread: now when already there, else through the execution queue.
  void OnMainThread(std::function<void(TemplateAnalyticsManager&)> work);

  AttributionConfiguration configuration_;
  TemplateAnalyticsManager* manager_ = nullptr;
  bool activated_ = false;
  // Work waiting for the SDK's initialisation (the player id); run once, at the first activation.
  platform::Event<> OnSdkInitialised;
  platform::Ref<platform::AttributionSdk> sdk_;
  std::shared_ptr<Relay> relay_;
};

}  // namespace tv::tmpl
