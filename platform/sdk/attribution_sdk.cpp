/*
 * Keeps the state of an attribution component and brings deep links from any thread to its
 * handlers. Calls write an entry to a record the engine owns, then change plain members; events
 * are only stored, marked with whether they count as sent. Links take another path: a delivery is
 * posted to a worker or to the main thread, where it calls a handler or queues the link until one
 * is set. Handlers and queues sit in a shared, locked block that posted work keeps alive, so it
 * can outlast the component.
 */
#include "platform/sdk/attribution_sdk.hpp"

#include <mutex>
#include <utility>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

// The secret is left out on purpose: what the registry knows, dumps may write.
TV_TYPE(tv::platform::AttributionSdk, tv::platform::Behaviour, "Engine")
  TV_FIELD(apiKey)
  TV_FIELD(sessionTimeout)
  TV_FIELD(initialiseOnCreation)
TV_TYPE_END

namespace {

// The engine's attribution record: it outlives the components that write to it.
class AttributionRecord final : public EngineService {
 public:
  // The frame source holds a reference to the engine, so the record must not outlive it; Log hands
  // the record to that same engine as a service.
  explicit AttributionRecord(Engine& engine) {
    log.SetFrameSource([&engine] { return static_cast<std::int64_t>(engine.Times().frameCount); });
  }
  CallLog log{100000};
};

// Joins the pairs with commas, in key order because Attributes is a std::map: b=2 and a=1 give
// "a=1,b=2". An empty map gives an empty string.
std::string Described(const AttributionSdk::Attributes& attributes) {
  std::string text;
  for (const auto& [key, value] : attributes) text += (text.empty() ? "" : ",") + key + "=" + value;
  return text;
}

}  // namespace

// What a delivery on any thread may touch: the handlers and the links waiting
// for one. Held while a handler runs, so clearing a handler waits for it; the
// lock is recursive, so a handler may set handlers itself.
struct AttributionSdk::Links {
  std::recursive_mutex mutex;
  // Set in OnDestroy and never reset.
  bool destroyed = false;
  IAttributionDeferredDeepLinkHandler* deferred = nullptr;
  IAttributionResolvedLinkHandler* resolved = nullptr;
  // Holds links only while deferred is null: they are queued in that state alone, and setting a
  // handler empties the queue.
  std::vector<std::string> pendingDeferred;
  std::vector<std::pair<std::string, std::string>> pendingResolved;
};

// Shared rather than a plain member because each posted delivery holds its own reference and may
// run after the component is gone.
AttributionSdk::AttributionSdk() : links_(std::make_shared<Links>()) {}

AttributionSdk::~AttributionSdk() = default;

// Creates the record on first use and finds it again afterwards, so the components of one engine
// share a log.
CallLog& AttributionSdk::Log(Engine& engine) {
  if (auto* record = engine.FindService<AttributionRecord>()) return record->log;
  return engine.AddService(std::make_unique<AttributionRecord>(engine)).log;
}

CallLog& AttributionSdk::Log() const { return Log(Engine::Current()); }

AttributionSdk* AttributionSdk::Find() { return SceneObject::FindFirstOfType<AttributionSdk>(true); }

void AttributionSdk::OnCreate() {
  // Recorded ahead of Initialise, so the log shows the creation first.
  Log().Record("Attribution.Created", {ToArg(!apiKey.empty()), ToArg(!apiSecret.empty()), ToArg(sessionTimeout),
                                       ToArg(initialiseOnCreation)});
  // Initialise is virtual and this is not the constructor, so a derived class's version runs here.
  if (initialiseOnCreation) Initialise();
}

void AttributionSdk::OnDestroy() {
  // Deliveries still on their way find no handler and drop the link.
  std::lock_guard lock(links_->mutex);
  // The flag is what drops late links: with null handlers alone, a delivery would queue them for a
  // component that is gone.
  links_->destroyed = true;
  links_->deferred = nullptr;
  links_->resolved = nullptr;
  links_->pendingDeferred.clear();
  links_->pendingResolved.clear();
}

void AttributionSdk::Initialise() {
  Log().Record("Attribution.Initialise");
  // No call resets this, so from here on tracking_ alone decides whether a new event counts as
  // sent.
  initialised_ = true;
}

void AttributionSdk::OptInTracking() {
  Log().Record("Attribution.OptInTracking");
  optedIn_ = true;
}

void AttributionSdk::ResumeTracking() {
  Log().Record("Attribution.ResumeTracking");
  tracking_ = true;
}

void AttributionSdk::StopTracking() {
  Log().Record("Attribution.StopTracking");
  tracking_ = false;
}

void AttributionSdk::SetCustomUserId(std::string_view userId) {
  Log().Record("Attribution.SetCustomUserId", {ToArg(userId)});
  customUserId_ = std::string(userId);
}

// The sent mark is fixed when the event is logged and needs both flags: an event logged after
// Initialise but before ResumeTracking stays unsent, even once tracking resumes.
void AttributionSdk::LogEvent(std::string_view name) {
  Log().Record("Attribution.LogEvent", {ToArg(name)});
  events_.push_back(SdkEvent{Engine::Current().Times().frameCount, std::string(name), {}, initialised_ && tracking_});
}

void AttributionSdk::LogEvent(std::string_view name, const Attributes& attributes) {
  Log().Record("Attribution.LogEvent", {ToArg(name), Described(attributes)});
  events_.push_back(
      SdkEvent{Engine::Current().Times().frameCount, std::string(name), attributes, initialised_ && tracking_});
}

// Links that were waiting reach the new handler in arrival order, on the calling thread, before
// this returns. Clearing the handler leaves the queue as it is.
void AttributionSdk::SetDeferredDeepLinkHandler(IAttributionDeferredDeepLinkHandler* handler) {
  Log().Record("Attribution.SetDeferredDeepLinkHandler", {ToArg(handler != nullptr)});
  std::lock_guard lock(links_->mutex);
  links_->deferred = handler;
  if (handler == nullptr) return;
  // Taken out before the loop, so a handler that sets handlers from inside its call neither gets
  // these links twice nor changes the vector being walked.
  std::vector<std::string> waiting = std::move(links_->pendingDeferred);
  links_->pendingDeferred.clear();
  for (const std::string& link : waiting) handler->OnDeferredDeepLink(link);
}

// Has its own queue, so setting this handler leaves waiting deferred links where they are.
void AttributionSdk::SetResolvedLinkHandler(IAttributionResolvedLinkHandler* handler) {
  Log().Record("Attribution.SetResolvedLinkHandler", {ToArg(handler != nullptr)});
  std::lock_guard lock(links_->mutex);
  links_->resolved = handler;
  if (handler == nullptr) return;
  std::vector<std::pair<std::string, std::string>> waiting = std::move(links_->pendingResolved);
  links_->pendingResolved.clear();
  for (const auto& [link, passThrough] : waiting) handler->OnAttributionLinkResolved(link, passThrough);
}

void AttributionSdk::Post(std::function<void()> delivery, AttributionDelivery where) {
  Engine& engine = Engine::Current();
  if (where == AttributionDelivery::WorkerThread)
    engine.Workers().Post(std::move(delivery));
  else
    engine.Dispatcher().Post(std::move(delivery));
}

void AttributionSdk::DeliverDeferredDeepLink(std::string deepLink, AttributionDelivery delivery) {
  // Recorded first, because the text is moved into the posted work below.
  Log().Record("Attribution.DeliverDeferredDeepLink",
               {ToArg(deepLink), delivery == AttributionDelivery::WorkerThread ? "worker" : "main"});
  // Captures the shared block instead of the component, so the work stays valid if the component
  // is destroyed before it runs.
  Post(
      [links = links_, deepLink = std::move(deepLink)] {
        std::lock_guard lock(links->mutex);
        if (links->destroyed) return;
        if (links->deferred == nullptr)
          links->pendingDeferred.push_back(deepLink);
        else
          links->deferred->OnDeferredDeepLink(deepLink);
      },
      delivery);
}

void AttributionSdk::DeliverResolvedLink(std::string deepLink, std::string passThrough, AttributionDelivery delivery) {
  Log().Record("Attribution.DeliverResolvedLink",
               {ToArg(deepLink), ToArg(passThrough), delivery == AttributionDelivery::WorkerThread ? "worker" : "main"});
  Post(
      [links = links_, deepLink = std::move(deepLink), passThrough = std::move(passThrough)] {
        std::lock_guard lock(links->mutex);
        if (links->destroyed) return;
        if (links->resolved == nullptr)
          links->pendingResolved.emplace_back(deepLink, passThrough);
        else
          links->resolved->OnAttributionLinkResolved(deepLink, passThrough);
      },
      delivery);
}

}  // namespace tv::platform
