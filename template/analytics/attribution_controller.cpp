/*
 * Feeds an attribution SDK from the game's analytics and brings the SDK's deep links back. Set-up
 * creates the SDK component, the first Activate initialises it, and monetisation events then go
 * out through LogCustomEvent. Links arrive on the SDK's thread and pass through OnMainThread,
 * which queues them for the analytics manager. The Relay, shared by pointer and guarded by its
 * mutex, is the state both threads touch; the destructor empties it, so work still queued finds no
 * manager.
 */
#include "template/analytics/attribution_controller.hpp"

#include <mutex>
#include <utility>

#include "framework/extensions/extensions.hpp"
#include "framework/services/execution_manager.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/analytics/template_analytics_manager.hpp"

namespace tv::tmpl {

TV_TYPE(AttributionController, void, "Tarvolin")
TV_TYPE_END

namespace {

constexpr const char* kLogCategory = "AttributionController";

void Warn(const std::string& message) { platform::Logger::Get().Log(platform::LogType::Warning, kLogCategory, message); }

bool InEditor() { return platform::Engine::Current().Device().Application().IsEditor(); }

// The text an event value stands for; none for a value without one.
std::optional<std::string> TextOf(const platform::Boxed& value) {
  const platform::Culture& invariant = platform::Culture::Invariant();
  if (value.IsNull()) return std::nullopt;
  if (value.Is<std::string>()) return value.As<std::string>();
  if (value.Is<bool>()) return value.As<bool>() ? "True" : "False";
  if (value.Is<std::int32_t>()) return std::to_string(value.As<std::int32_t>());
  if (value.Is<std::int64_t>()) return std::to_string(value.As<std::int64_t>());
  // The invariant culture keeps the decimal point a point on any device language, and "R" writes
  // enough digits to read the same number back.
  if (value.Is<float>()) return platform::FormatNumber(value.As<float>(), "R", invariant);
  if (value.Is<double>()) return platform::FormatNumber(value.As<double>(), "R", invariant);
  // A value of another kind has no text: as "First" it drops the event, as "Second" it is sent as
  // empty text.
  return std::nullopt;
}

// The result points into the caller's map and lasts only as long as that entry does.
const platform::Boxed* Find(const online::AnalyticsEventData& data, std::string_view key) {
  const auto found = data.find(key);
  return found == data.end() ? nullptr : &found->second;
}

}  // namespace

// What the SDK's thread may reach: the manager to relay to and its queue,
// while the controller lives.
struct AttributionController::Relay {
  // Guards both pointers: set-up, activation and the destructor write them while the SDK's thread
  // may be reading the queue.
  std::mutex mutex;
  TemplateAnalyticsManager* manager = nullptr;
  framework::ExecutionManager* queue = nullptr;
};

AttributionController::AttributionController() : relay_(std::make_shared<Relay>()) {}

AttributionController::~AttributionController() {
  {
    // The lock must be released before the handlers are removed below. That removal waits for a
    // link in progress, and such a link takes this same mutex in OnMainThread, so holding it here
    // would deadlock.
    std::lock_guard lock(relay_->mutex);
    relay_->manager = nullptr;
    relay_->queue = nullptr;
  }
  // Without an engine the component is not touched, as the engine may go before this controller
  // does.
  platform::AttributionSdk* sdk = platform::Engine::TryCurrent() != nullptr ? sdk_.get() : nullptr;
  if (sdk != nullptr) {
    // Waits for a link on its way to this controller; none reaches it after.
    sdk->SetDeferredDeepLinkHandler(nullptr);
    sdk->SetResolvedLinkHandler(nullptr);
    // The next controller (after a restart of the game) brings its own.
    platform::Destroy(&sdk->sceneObject());
  }
}

void AttributionController::SetupController(online::AnalyticsManager& ownerManager, std::int32_t sessionTimeout) {
  // Null for a manager of another kind; the relay then stays empty and links are dropped.
  manager_ = dynamic_cast<TemplateAnalyticsManager*>(&ownerManager);
  try {
    configuration_ = RuntimeConfiguration::GetInstance()->attribution;
  } catch (const std::exception& error) {
    // Analytics must not stop over it; the SDK starts without an account and
    // reports nothing anywhere.
    Warn(std::string("The attribution settings cannot be read (") + tv::ExceptionKindName(error) +
         "); the attribution SDK starts without them");
  }
  platform::SceneObject& holder = *platform::SceneObject::Create(SdkObjectName);
  holder.SetActive(false);
  holder.KeepAcrossLoads();
  platform::AttributionSdk* sdk = holder.AddComponent<platform::AttributionSdk>();
  sdk->apiKey = configuration_.apiKey;
  sdk->apiSecret = configuration_.apiSecret;
  sdk->sessionTimeout = static_cast<std::int64_t>(sessionTimeout);
  sdk->initialiseOnCreation = false;
  holder.SetActive(true);
  sdk_ = platform::Ref<platform::AttributionSdk>(sdk);
  std::lock_guard lock(relay_->mutex);
  relay_->manager = manager_;
  relay_->queue = manager_ != nullptr ? &manager_->ExecutionManager() : nullptr;
}

void AttributionController::Activate() {
  // In the editor the SDK is never initialised, so activated_ stays false and player ids are only
  // held.
  if (InEditor()) return;
  platform::AttributionSdk* sdk = sdk_.get();
  if (sdk == nullptr) return;
  if (manager_ != nullptr) {
    // Another acquisition cycle may have brought another queue.
    std::lock_guard lock(relay_->mutex);
    relay_->queue = &manager_->ExecutionManager();
  }
  if (activated_) {
    sdk->ResumeTracking();
    return;
  }
  sdk->Initialise();
  // Copied and cleared before it runs, so the held actions run once and the list is not changed
  // while it is being walked.
  const platform::Event<> waiting = OnSdkInitialised;
  OnSdkInitialised.Clear();
  waiting();
  sdk->OptInTracking();
  sdk->ResumeTracking();
  sdk->SetDeferredDeepLinkHandler(this);
  sdk->SetResolvedLinkHandler(this);
  activated_ = true;
}

void AttributionController::Deactivate() {
  if (InEditor()) return;
  if (platform::AttributionSdk* sdk = sdk_.get()) sdk->StopTracking();
}

void AttributionController::SetPlayerId(const std::string& id) {
  if (activated_) {
    if (platform::AttributionSdk* sdk = sdk_.get()) sdk->SetCustomUserId(id);
    return;
  }
  // Captures the id by value and looks the component up again when it runs, since it may be gone
  // by then.
  OnSdkInitialised += [this, id] {
    if (platform::AttributionSdk* sdk = sdk_.get()) sdk->SetCustomUserId(id);
  };
}

void AttributionController::LogAdvert(online::AnalyticsManager::AdvertType type,
                                      online::AnalyticsManager::AdvertMode mode, const std::string& provider,
                                      const std::string& placement) {
  (void)type;
  (void)mode;
  (void)provider;
  (void)placement;
}

void AttributionController::LogCustomEvent(const std::string& eventName, const online::AnalyticsEventData& eventData) {
  // Other events are ignored here without a message.
  if (eventName != online::AnalyticsManager::MonetisationEventName) return;
  const platform::Boxed* first = Find(eventData, online::AnalyticsManager::FirstParameterKey);
  if (first == nullptr) return;
  const std::optional<std::string> name = TextOf(*first);
  if (!name || name->empty()) return;
  platform::AttributionSdk* sdk = sdk_.get();
  if (sdk == nullptr) return;
  const platform::Boxed* second = Find(eventData, online::AnalyticsManager::SecondParameterKey);
  if (second == nullptr) {
    sdk->LogEvent(*name);
    return;
  }
  // With "First" = "RV_x5" and "Second" = 3 the SDK gets the event "RV_x5" with "Data" = "3".
  sdk->LogEvent(*name, {{DataAttribute, TextOf(*second).value_or(std::string())}});
}

std::string AttributionController::ResolvedLink(const std::string& deepLink, const std::string& passThrough) {
  platform::UriBuilder builder(deepLink);
  if (!passThrough.empty()) framework::UriBuilderExtensions::AppendQuery(builder, LinkParameterPrefix, passThrough);
  return builder.ToUri().AbsoluteUri();
}

void AttributionController::OnDeferredDeepLink(const std::string& deepLink) {
  if (deepLink.empty()) return;
  // The link is captured by value because the work may run after the SDK's call has returned.
  OnMainThread([deepLink](TemplateAnalyticsManager& manager) { manager.OnDeepLink(deepLink); });
}

void AttributionController::OnAttributionLinkResolved(const std::string& deepLink, const std::string& passThrough) {
  if (deepLink.empty()) return;
  OnMainThread([deepLink, passThrough](TemplateAnalyticsManager& manager) {
    std::string link;
    // Caught inside the work, which may be running from the queue with no caller to handle it. The
    // warning names the kind of error and leaves the link out.
    try {
      link = ResolvedLink(deepLink, passThrough);
    } catch (const std::exception& error) {
      Warn(std::string("A resolved link that is no address is dropped (") + tv::ExceptionKindName(error) + ")");
      return;
    }
    manager.OnDeepLink(link);
  });
}

void AttributionController::OnMainThread(std::function<void(TemplateAnalyticsManager&)> work) {
  // Weak, so queued work does not keep the relay alive after its controller.
  std::weak_ptr<Relay> weak = relay_;
  auto run = [weak, work = std::move(work)] {
    const std::shared_ptr<Relay> relay = weak.lock();
    if (!relay) return;
    TemplateAnalyticsManager* manager = nullptr;
    {
      // Held just long enough to copy the pointer. The work runs unlocked, since it may lead back
      // to Activate, which takes this non-recursive mutex.
      std::lock_guard lock(relay->mutex);
      manager = relay->manager;
    }
    if (manager != nullptr) work(*manager);
  };
  if (platform::MainThread::IsMainThread()) {
    run();
    return;
  }
  // Held across the enqueue, so the destructor cannot clear the queue pointer halfway through.
  std::lock_guard lock(relay_->mutex);
  if (relay_->queue == nullptr) return;
  try {
    relay_->queue->EnqueueExecution(std::move(run));
  } catch (const std::exception&) {
    // The queue is shut down: the game is closing and the link has nowhere to go.
  }
}

}  // namespace tv::tmpl
