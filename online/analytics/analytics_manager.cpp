/*
 * Holds events back until analytics is activated, then passes each one to the back ends in
 * registration order. Logging calls end in the private LogAdvert or in LogCustomEvent, which send
 * at once while activated_ is set and otherwise add to a bounded queue. The first Activate builds
 * the back ends through InitialiseControllers, and Flush then empties the queues, as it does on
 * later activations. initialised_ stays set after Deactivate, while activated_ decides between
 * sending and queuing.
 */
#include "online/analytics/analytics_manager.hpp"

#include <algorithm>

#include "framework/logging/debug_logging.hpp"
#include "framework/services/execution_manager.hpp"
#include "framework/startup/initialiser.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(AnalyticsManager, framework::Manager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

void AnalyticsControllerRegistry::Register(std::type_index kind, Factory factory) {
  // A second factory for a known kind is discarded, not swapped in, so one kind cannot yield two
  // back ends from CreateAll.
  const bool known = std::any_of(kinds_.begin(), kinds_.end(), [&](const auto& entry) { return entry.first == kind; });
  if (!known) kinds_.emplace_back(kind, std::move(factory));
}

std::vector<std::unique_ptr<IAnalyticsController>> AnalyticsControllerRegistry::CreateAll() const {
  std::vector<std::unique_ptr<IAnalyticsController>> controllers;
  controllers.reserve(kinds_.size());
  for (const auto& entry : kinds_) controllers.push_back(entry.second());
  return controllers;
}

AnalyticsControllerRegistry& AnalyticsControllerRegistry::Default() {
  // Built on the first call, so registration may use it during static start-up whatever the order
  // of the translation units.
  static AnalyticsControllerRegistry registry;
  return registry;
}

std::optional<AnalyticsManager::AdvertType> AnalyticsManager::ToAdvertType(AdType adType) {
  switch (adType) {
    case AdType::Interstitial: return AdvertType::Interstitial;
    case AdType::OfferWall: return AdvertType::OfferWall;
    case AdType::VideoReward: return AdvertType::VideoReward;
    case AdType::Banner: return AdvertType::Banner;
  }
  // Reached by a value without a case above; the AdType overloads then log nothing.
  return std::nullopt;
}

std::string ToString(AnalyticsManager::AdvertType type) {
  switch (type) {
    case AnalyticsManager::AdvertType::Banner: return "Banner";
    case AnalyticsManager::AdvertType::Interstitial: return "Interstitial";
    case AnalyticsManager::AdvertType::VideoReward: return "VideoReward";
    case AnalyticsManager::AdvertType::OfferWall: return "OfferWall";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

std::string ToString(AnalyticsManager::AdvertMode mode) {
  switch (mode) {
    case AnalyticsManager::AdvertMode::Shown: return "Shown";
    case AnalyticsManager::AdvertMode::Failure: return "Failure";
    case AnalyticsManager::AdvertMode::Clicked: return "Clicked";
    case AnalyticsManager::AdvertMode::Reward: return "Reward";
  }
  return std::to_string(static_cast<std::int32_t>(mode));
}

AnalyticsManager::AnalyticsManager() = default;
AnalyticsManager::~AnalyticsManager() = default;

const AnalyticsControllerRegistry& AnalyticsManager::ControllerRegistry() const {
  return AnalyticsControllerRegistry::Default();
}

void AnalyticsManager::OnInitialise() {
  Manager::OnInitialise();
  // Anything queued before this point is discarded. The player id read here is what
  // InitialiseControllers later hands to the back ends.
  cachedEvents_.clear();
  cachedAdverts_.clear();
  playerId_ = GetPlayerId();
}

void AnalyticsManager::OnRegister() {
  Manager::OnRegister();
  executionManager_ = framework::Initialiser::Of(*this).AcquireManager<framework::ExecutionManager>();
}

void AnalyticsManager::OnShutdown() { Manager::OnShutdown(); }

framework::ExecutionManager& AnalyticsManager::ExecutionManager() const { return *executionManager_; }

void AnalyticsManager::InitialiseControllers() {
  // Each step covers all back ends before the next one starts, and the player id goes before
  // activation, so AnalyticsServiceController has given its SDK the id before Activate starts it.
  analyticsControllers_ = ControllerRegistry().CreateAll();
  const std::int32_t sessionTimeout = SessionTimeout();
  for (auto& controller : analyticsControllers_) controller->SetupController(*this, sessionTimeout);
  for (auto& controller : analyticsControllers_) controller->SetPlayerId(playerId_);
  for (auto& controller : analyticsControllers_) controller->Activate();
  // Set only once every Activate has returned: an exception earlier leaves it false, and the next
  // activation builds a fresh set of back ends.
  initialised_ = true;
  if (experiement_ && !experiement_->empty()) {
    for (auto& controller : analyticsControllers_) controller->SetExperiment(*experiement_);
  }
  experiement_.reset();
  if (segment_ && !segment_->empty()) {
    for (auto& controller : analyticsControllers_) controller->SetSegment(*segment_);
  }
  segment_.reset();
}

void AnalyticsManager::Activate() {
  if (activated_) return;
  if (initialised_) {
    for (auto& controller : analyticsControllers_) controller->Activate();
  } else {
    InitialiseControllers();
  }
  // Flushed while activated_ is still false, so after an exception here a later Activate gets past
  // the check at the top and tries again.
  Flush();
  activated_ = true;
  // Actions registered while these run wait for the next activation.
  auto actions = std::move(hasActivated_);
  // A moved-from vector has unspecified contents, so it is emptied by hand. With activated_
  // already set, events that these actions log go straight out.
  hasActivated_.clear();
  for (auto& entry : actions) entry.second();
}

void AnalyticsManager::Flush() {
  // Past CacheLimit each new entry costs an old one: 1003 events logged before activation leave
  // 1000 queued and droppedEvents_ at 3. Resetting the counts keeps a later flush from reporting
  // the same loss again.
  if (droppedEvents_ + droppedAdverts_ > 0) {
    platform::Logger::Get().Log(platform::LogType::Warning, framework::DebugLogging::GetLogCategory(*this),
                                "Analytics cached at most " + std::to_string(CacheLimit) +
                                    " entries of each kind before activation; the oldest " +
                                    std::to_string(droppedEvents_) + " event(s) and " +
                                    std::to_string(droppedAdverts_) + " advert event(s) were dropped");
    droppedEvents_ = 0;
    droppedAdverts_ = 0;
  }
  // A back end that fails leaves both caches whole for the next activation.
  for (const auto& event : cachedEvents_) {
    for (auto& controller : analyticsControllers_) controller->LogCustomEvent(event.Name, event.Data);
  }
  // Cleared before the adverts go out, so a failure among the adverts does not send the events a
  // second time.
  cachedEvents_.clear();
  const std::string provider(AdvertProvider);
  for (const auto& advert : cachedAdverts_) {
    for (auto& controller : analyticsControllers_) {
      controller->LogAdvert(advert.Type, advert.Mode, provider, advert.Placement);
    }
  }
  cachedAdverts_.clear();
}

void AnalyticsManager::Deactivate() {
  if (!initialised_ || !activated_) return;
  // The back ends are kept, not destroyed, and activated_ falls only after all of them have
  // returned; from then on events queue for the next Activate.
  for (auto& controller : analyticsControllers_) controller->Deactivate();
  activated_ = false;
}

AnalyticsManager::ActivatedActionToken AnalyticsManager::RegisterActivatedAction(std::function<void()> action) {
  if (!action) return {};
  if (activated_) {
    action();
    return {};
  }
  // Ids start at 1 because of the pre-increment, which leaves 0 free to mark the empty token
  // returned above.
  hasActivated_.emplace_back(++nextActionId_, std::move(action));
  return {nextActionId_};
}

void AnalyticsManager::UnegisterActivatedAction(const ActivatedActionToken& token) {
  if (token.id == 0) return;
  std::erase_if(hasActivated_, [&](const auto& entry) { return entry.first == token.id; });
}

void AnalyticsManager::SetExperiment(const std::string& experimentId) {
  // The test is initialised_, not activated_: once back ends exist, an id reaches them even while
  // deactivated. Before that only the latest id is kept, and InitialiseControllers sends it unless
  // it is empty.
  if (!initialised_) {
    experiement_ = experimentId;
    return;
  }
  for (auto& controller : analyticsControllers_) controller->SetExperiment(experimentId);
}

void AnalyticsManager::SetSegment(const std::string& segmentId) {
  if (!initialised_) {
    segment_ = segmentId;
    return;
  }
  for (auto& controller : analyticsControllers_) controller->SetSegment(segmentId);
}

void AnalyticsManager::LogAdvert(AdvertType type, const std::string& placement) {
  LogAdvert(type, AdvertMode::Shown, placement);
}

void AnalyticsManager::LogAdvertFailed(AdvertType type, const std::string& placement) {
  LogAdvert(type, AdvertMode::Failure, placement);
}

void AnalyticsManager::LogAdvertClicked(AdvertType type, const std::string& placement) {
  LogAdvert(type, AdvertMode::Clicked, placement);
}

void AnalyticsManager::LogAdvertReward(const std::string& placement) {
  LogAdvert(AdvertType::VideoReward, AdvertMode::Reward, placement);
}

void AnalyticsManager::LogAdvert(AdType type, const std::string& placement) {
  if (const auto advertType = ToAdvertType(type)) LogAdvert(*advertType, AdvertMode::Shown, placement);
}

void AnalyticsManager::LogAdvertFailed(AdType type, const std::string& placement) {
  if (const auto advertType = ToAdvertType(type)) LogAdvert(*advertType, AdvertMode::Failure, placement);
}

void AnalyticsManager::LogAdvertClicked(AdType type, const std::string& placement) {
  if (const auto advertType = ToAdvertType(type)) LogAdvert(*advertType, AdvertMode::Clicked, placement);
}

void AnalyticsManager::LogAdvert(AdvertType type, AdvertMode mode, const std::string& placement) {
  if (activated_) {
    static const std::string provider(AdvertProvider);
    for (auto& controller : analyticsControllers_) controller->LogAdvert(type, mode, provider, placement);
    return;
  }
  // The oldest entry makes room first, so the queue stays within CacheLimit. The provider is not
  // stored, being the same for all adverts; Flush adds it.
  if (cachedAdverts_.size() >= CacheLimit) {
    cachedAdverts_.pop_front();
    ++droppedAdverts_;
  }
  cachedAdverts_.push_back(Advert{type, mode, placement});
}

void AnalyticsManager::LogCustomEvent(const std::string& eventName, AnalyticsEventData* eventData,
                                      bool addCommonParameters) {
  AnalyticsEventData empty;
  AnalyticsEventData& data = eventData != nullptr ? *eventData : empty;
  // Written into the caller's own map when one is passed, so the caller sees the additions
  // afterwards. The values are those of logging time, not of the later flush.
  if (addCommonParameters) AddCommonParameters(data);
  if (activated_) {
    for (auto& controller : analyticsControllers_) controller->LogCustomEvent(eventName, data);
    return;
  }
  if (cachedEvents_.size() >= CacheLimit) {
    cachedEvents_.pop_front();
    ++droppedEvents_;
  }
  // A copy: the caller may change its map after this call.
  cachedEvents_.push_back(Event{eventName, eventData != nullptr ? data : std::move(empty)});
}

void AnalyticsManager::UpdatePlayerId(const std::string& playerId) {
  for (auto& controller : analyticsControllers_) controller->SetPlayerId(playerId);
}

}  // namespace tv::online
