// The template's advert manager: at its first activation it creates the
// advertising platform over the mediation SDK, registers the template
// configuration's test devices, gives it the player's segment, starts it with
// the runtime configuration's application key, security token and unit ids
// and names the device as its user. Clicks are reported to analytics on the
// main thread.
//
// Everything it needs it reaches through the template initialiser. The keys
// come from the runtime configuration, which takes the real ones from
// RuntimeSecrets; nothing here prints them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/adverts/advert_manager.hpp"
#include "platform/engine/object.hpp"

namespace tv::tmpl {

class ITemplateInitialiserServices;
class RuntimeConfiguration;
class TemplateAnalyticsManager;
class TemplateConfiguration;

class TemplateAdvertManager final : public online::AdvertManager {
  TV_REFLECTABLE(TemplateAdvertManager);

 public:
  // Makes the platform at the first activation; a test may put its own in.
  using PlatformFactory = std::function<std::shared_ptr<online::IAdvertPlatform>()>;
  static PlatformFactory platformFactory;

  TemplateAdvertManager() = default;

  // The manager's own activation, not hidden by the platform hook below.
  using online::AdvertManager::Activate;

  // The initialiser as the template's: InvalidCastException ("Specified cast
  // is not valid.") when it is of another kind.
  ITemplateInitialiserServices& TemplateInitialiser() const;
  // InvalidOperationException while start-up has not loaded it.
  tmpl::RuntimeConfiguration& runtimeConfiguration() const;
  // InvalidOperationException before it is acquired.
  TemplateAnalyticsManager& analyticsManager() const;
  // Loaded anew on every call.
  platform::AssetRef<tmpl::TemplateConfiguration> templateConfiguration() const;
  // The initialiser's segment.
  std::string CustomSegment() const;

 protected:
  bool Activate(FlagAction onActivated, std::shared_ptr<online::IAdvertPlatform>& advertPlatform) override;
  void Deactivate(const std::shared_ptr<online::IAdvertPlatform>& advertPlatform) override;

 private:
  // Any thread: queues the analytics report on the main thread, where it runs
  // only while `alive` (the manager's token) still is.
  void AdvertClicked(online::AdType adType, const std::string& placement, const std::weak_ptr<const bool>& alive);

  online::IAdvertPlatform::ClickedEventType::DelegateType clickedHandler_;
  // Alive from the platform's creation until Deactivate: a click queued before
  // the manager shut down and run after it is dropped.
  std::shared_ptr<const bool> alive_;
};

}  // namespace tv::tmpl
