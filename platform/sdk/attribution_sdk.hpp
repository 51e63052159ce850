// The attribution SDK as the headless engine has it: a component that the game
// places on a scene object of its own. Its settings are fields set before the
// object first becomes active; with initialiseOnCreation on (a real SDK's
// default) it initialises itself at creation, so a caller that wants to
// initialise it later creates the object inactive, sets the fields, switches
// initialiseOnCreation off and then activates it.
//
// Every call is recorded, with its frame, in the engine's attribution log
// (AttributionSdk::Log(engine)), which outlives the component; the API key and
// secret are recorded only as present or not, and the secret is no reflected
// field, so no scene or object dump writes it.
//
// Deep links come back through two handlers, which the SDK calls where it
// delivers them: on the main thread at the next platform pump, or on an engine
// worker when a test asks for it (as a real SDK's own thread would). A link
// that arrives while no handler of its kind is set waits and is handed to the
// handler when one is set.
//
//   auto* sdk = holder->AddComponent<AttributionSdk>();   // holder inactive
//   sdk->apiKey = key; sdk->apiSecret = secret; sdk->initialiseOnCreation = false;
//   holder->SetActive(true);
//   sdk->Initialise(); sdk->OptInTracking(); sdk->ResumeTracking();
//   sdk->DeliverResolvedLink("kxworkout://slink", "{\"id\":1}", AttributionDelivery::WorkerThread);  // tests
//
// Calls are main-thread only; the handlers may be set and cleared from any
// thread, and clearing one waits for a delivery to it that is under way.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/call_log.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Engine;

enum class AttributionDelivery { MainThread, WorkerThread };

class IAttributionDeferredDeepLinkHandler {
 public:
  virtual ~IAttributionDeferredDeepLinkHandler() = default;
  virtual void OnDeferredDeepLink(const std::string& deepLink) = 0;
};

class IAttributionResolvedLinkHandler {
 public:
  virtual ~IAttributionResolvedLinkHandler() = default;
  // The link the SDK resolved and the pass-through text that came with it.
  virtual void OnAttributionLinkResolved(const std::string& deepLink, const std::string& passThrough) = 0;
};

class AttributionSdk : public Behaviour {
  TV_REFLECTABLE(AttributionSdk);

 public:
  using Attributes = std::map<std::string, std::string>;
  struct SdkEvent {
    std::uint64_t frame = 0;
    std::string name;
    Attributes attributes;
    // Initialised and tracking when it was logged.
    bool sent = false;
  };

  AttributionSdk();
  ~AttributionSdk() override;

  // Every call of the engine's attribution components, in order.
  static CallLog& Log(Engine& engine);
  CallLog& Log() const;
  // The engine's first attribution component, active or not; none when there is none.
  static AttributionSdk* Find();

  // ---- settings (before the object first becomes active) ----
  std::string apiKey;
  std::string apiSecret;
  std::int64_t sessionTimeout = 30;
  bool initialiseOnCreation = true;

  // ---- calls ----
  virtual void Initialise();
  virtual void OptInTracking();
  virtual void ResumeTracking();
  virtual void StopTracking();
  virtual void SetCustomUserId(std::string_view userId);
  virtual void LogEvent(std::string_view name);
  virtual void LogEvent(std::string_view name, const Attributes& attributes);
  // Non-owning; none clears it.
  virtual void SetDeferredDeepLinkHandler(IAttributionDeferredDeepLinkHandler* handler);
  virtual void SetResolvedLinkHandler(IAttributionResolvedLinkHandler* handler);

  bool Initialised() const { return initialised_; }
  bool OptedIn() const { return optedIn_; }
  bool Tracking() const { return tracking_; }
  const std::string& CustomUserId() const { return customUserId_; }
  const std::vector<SdkEvent>& Events() const { return events_; }

  // ---- test helpers ----
  // The SDK found a deferred deep link / resolved a link: the handler hears of
  // it at the next pump on the main thread, or in the next frame's worker phase.
  void DeliverDeferredDeepLink(std::string deepLink, AttributionDelivery delivery = AttributionDelivery::MainThread);
  void DeliverResolvedLink(std::string deepLink, std::string passThrough,
                           AttributionDelivery delivery = AttributionDelivery::MainThread);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  struct Links;

  void Post(std::function<void()> delivery, AttributionDelivery where);

  std::shared_ptr<Links> links_;
  bool initialised_ = false;
  bool optedIn_ = false;
  bool tracking_ = false;
  std::string customUserId_;
  std::vector<SdkEvent> events_;
};

}  // namespace tv::platform
