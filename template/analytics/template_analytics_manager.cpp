/*
 * Turns sessions, adverts, purchases and play into named analytics events, and keeps the counters
 * and times behind them in the save store. The loggers fill a parameter map and pass it through
 * Log to LogCustomEvent, many of them by way of the design and monetisation helpers. OnInitialise
 * and OnPause count sessions and measure them from stored start and end times. The advert loggers
 * share three records per advert type, so a request must be logged before its load, failure or
 * showing. Deep links go out to the initialiser through a relay and come back to LogDeepLink.
 */
#include "template/analytics/template_analytics_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/device/device_helper.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateAnalyticsManager, online::AnalyticsManager, "Tarvolin")
TV_TYPE_END

namespace {

using online::AdType;
using online::AnalyticsEventData;

constexpr const char* kSessionCountParameter = "Session_Count";
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr std::int32_t kSecondsPerDay = 86400;
// Within this many seconds of the first launch (either way) counts as its first day.
constexpr std::int32_t kFirstDaySeconds = kSecondsPerDay - 1;

std::string Text(std::int64_t value) { return std::to_string(value); }
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Stops at 2147483647, because going past it would be signed overflow, which is undefined.
std::int32_t Increment(std::int32_t value) {
  return value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value;
}

// An empty text leaves the key out altogether, so the event carries no blank parameter.
void PutText(AnalyticsEventData& data, const char* key, const std::string& value) {
  if (!value.empty()) data[key] = value;
}

// Matches exact counts only: with milestones 1, 5 and 10, a count of 6 matches none. The callers
// raise their counter by one at a time, so none is jumped over.
bool Milestone(std::int32_t count, std::initializer_list<std::int32_t> milestones) {
  return std::find(milestones.begin(), milestones.end(), count) != milestones.end();
}

// For differences within one run, such as pauses and advert requests. Times that a later run must
// understand use RealEpochSeconds instead.
double RealTimeSinceStartUp() { return platform::Time::RealTimeSinceStartUpAsDouble(); }

}  // namespace

TemplateAnalyticsManager::TemplateAnalyticsManager() = default;
TemplateAnalyticsManager::~TemplateAnalyticsManager() = default;

// ---- identity and the initialiser's side -------------------------------------------------

std::string TemplateAnalyticsManager::GetPlayerId() {
  // Null once the initialiser is gone, which gives an empty player id.
  framework::Initialiser* owner = relayOwner_.get();
  return owner != nullptr ? relay_.deviceId(*owner) : std::string();
}

namespace {

std::vector<std::pair<std::type_index, TemplateAnalyticsManager::InitialiserLink>>& InitialiserKinds() {
  // Created at the first call, so a kind can be added during static initialisation without
  // depending on the order in which source files are initialised.
  static std::vector<std::pair<std::type_index, TemplateAnalyticsManager::InitialiserLink>> kinds;
  return kinds;
}

}  // namespace

// The first link registered for a kind stays; adding the kind again changes nothing. Kinds are
// tried in the order they were added.
void TemplateAnalyticsManager::AddInitialiserKind(std::type_index kind, InitialiserLink link) {
  auto& kinds = InitialiserKinds();
  const bool known = std::any_of(kinds.begin(), kinds.end(), [&](const auto& entry) { return entry.first == kind; });
  if (!known) kinds.emplace_back(kind, link);
}

// Offers the current initialiser to each registered link in turn and stops at the first that
// returns true. When none takes it, the relay is left as it was.
void TemplateAnalyticsManager::LinkInitialiser() {
  framework::Initialiser& initialiser = framework::Initialiser::Of(*this);
  for (const auto& entry : InitialiserKinds())
    if (entry.second(initialiser, *this)) return;
}

void TemplateAnalyticsManager::Connect(framework::Initialiser& initialiser, DeepLinkRelay relay) {
  // OnInitialise and OnRegister both link, so the same initialiser can come twice; the second time
  // must not disturb the subscription.
  if (relayOwner_.get() == &initialiser) return;
  // Has to come before the two assignments, because unsubscribing goes through the old owner and
  // the old relay.
  UnsubscribeDeepLinks();
  relayOwner_ = platform::Ref<framework::Initialiser>(&initialiser);
  relay_ = relay;
  // An active manager moves its subscription over at once; an inactive one subscribes in
  // OnActivate.
  if (active_) SubscribeDeepLinks();
}

bool TemplateAnalyticsManager::Connected() const { return static_cast<bool>(relayOwner_); }

void TemplateAnalyticsManager::SubscribeDeepLinks() {
  framework::Initialiser* owner = relayOwner_.get();
  if (owner == nullptr || deepLinksSubscribed_) return;
  // Set before the call, so a subscription that leads back here does not subscribe a second time.
  deepLinksSubscribed_ = true;
  relay_.subscribe(*owner, DeepLinkAction(this, &TemplateAnalyticsManager::LogDeepLink));
}

void TemplateAnalyticsManager::UnsubscribeDeepLinks() {
  if (!deepLinksSubscribed_) return;
  // Cleared even when the owner is gone, otherwise a later owner would never be subscribed to. The
  // delegate below names the same object and method as the one subscribed, which is what
  // identifies it for removal.
  deepLinksSubscribed_ = false;
  if (framework::Initialiser* owner = relayOwner_.get())
    relay_.unsubscribe(*owner, DeepLinkAction(this, &TemplateAnalyticsManager::LogDeepLink));
}

// Passes an incoming link on to the initialiser and logs nothing itself; the event is written by
// LogDeepLink, which is subscribed on the initialiser's side. The warning for a dropped link does
// not include the link.
void TemplateAnalyticsManager::OnDeepLink(const std::string& deepLink) {
  framework::Initialiser* owner = relayOwner_.get();
  if (owner == nullptr) {
    platform::Logger::Get().Log(platform::LogType::Warning, framework::DebugLogging::GetLogCategory(*this),
                                "A deep link arrived with no initialiser to take it and is dropped", this);
    return;
  }
  relay_.registerDeepLink(*owner, deepLink);
}

const online::AnalyticsControllerRegistry& TemplateAnalyticsManager::ControllerRegistry() const {
  // A registry set on this manager takes the place of the one the base class would use.
  return controllerRegistry_ != nullptr ? *controllerRegistry_ : AnalyticsManager::ControllerRegistry();
}

// ---- stored values ------------------------------------------------------------------------

framework::SaveGameManager& TemplateAnalyticsManager::Store() const {
  // The save store belongs to scene initialisers, so any other kind throws. All the stored
  // counters and times below come through here and throw with it.
  auto* initialiser = dynamic_cast<framework::SceneInitialiser*>(&framework::Initialiser::Of(*this));
  if (initialiser == nullptr)
    throw InvalidOperationException("TemplateAnalyticsManager needs a scene initialiser's save store");
  return initialiser->saveGameManager();
}

std::int32_t TemplateAnalyticsManager::ReadCount(const char* key) {
  // A value of another kind reads as the default already; a counter below
  // zero can only be damage, and would log nonsense if counted on.
  return std::max(Store().GetInt(key, 0), 0);
}

double TemplateAnalyticsManager::ReadTime(const char* key) {
  // Read once, so the default for a missing value and the fallback for a damaged one are the same
  // instant.
  const double now = RealEpochSeconds();
  // An unreadable text reads as the default, a NaN or infinite one as 0: no
  // real session time lies at or before 1970, so that reads as now too.
  const double stored = Store().GetDouble(key, now);
  return std::isfinite(stored) && stored > 0.0 ? stored : now;
}

// The counters are not cached: each read goes to the store and passes through ReadCount, so a
// negative stored value comes back as 0.
std::int32_t TemplateAnalyticsManager::SessionCount() { return ReadCount(SessionCountKey); }
void TemplateAnalyticsManager::SetSessionCount(std::int32_t value) { Store().SetInt(SessionCountKey, value); }
std::int32_t TemplateAnalyticsManager::MonetisationSessionCount() { return ReadCount(MonetisationSessionCountKey); }
void TemplateAnalyticsManager::SetMonetisationSessionCount(std::int32_t value) {
  Store().SetInt(MonetisationSessionCountKey, value);
}
std::int32_t TemplateAnalyticsManager::MonetisationInterstitialCount() { return ReadCount(InterstitialCountKey); }
void TemplateAnalyticsManager::SetMonetisationInterstitialCount(std::int32_t value) {
  Store().SetInt(InterstitialCountKey, value);
}
std::int32_t TemplateAnalyticsManager::MonetisationVideoRewardCount() { return ReadCount(VideoRewardCountKey); }
void TemplateAnalyticsManager::SetMonetisationVideoRewardCount(std::int32_t value) {
  Store().SetInt(VideoRewardCountKey, value);
}
std::int32_t TemplateAnalyticsManager::MonetisationAchievementsClaimedCount() { return ReadCount(AchievementCountKey); }
void TemplateAnalyticsManager::SetMonetisationAchievementsClaimedCount(std::int32_t value) {
  Store().SetInt(AchievementCountKey, value);
}

double TemplateAnalyticsManager::SessionStartTime() { return ReadTime(SessionStartTimeKey); }
void TemplateAnalyticsManager::SetSessionStartTime(double value) { Store().SetDouble(SessionStartTimeKey, value); }
double TemplateAnalyticsManager::SessionEndTime() { return ReadTime(SessionEndTimeKey); }
void TemplateAnalyticsManager::SetSessionEndTime(double value) { Store().SetDouble(SessionEndTimeKey, value); }

double TemplateAnalyticsManager::SessionTotalDuration() {
  const double stored = Store().GetDouble(SessionTotalDurationKey, 0.0);
  // A damaged total counts as 0; a NaN carried on would spoil each later sum and the average taken
  // from it.
  return std::isfinite(stored) && stored > 0.0 ? stored : 0.0;
}
void TemplateAnalyticsManager::SetSessionTotalDuration(double value) {
  Store().SetDouble(SessionTotalDurationKey, value);
}

std::int32_t TemplateAnalyticsManager::SecondsSinceFirstLaunch() {
  const std::int32_t now = EpochSeconds();
  // Subtracted in 64 bits because the stored time may be any 32-bit value: 1,700,000,000 minus
  // -2,000,000,000 is 3,700,000,000, which the clamp brings down to 2,147,483,647. With nothing
  // stored the result is 0, and with the clock set back before the first launch it is negative.
  const std::int64_t since = static_cast<std::int64_t>(now) - Store().GetInt(FirstLaunchKey, now);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(since, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Integer division rounds towards zero: 86399 seconds is day 0, 86400 is day 1, and -86399 is day
// 0 too.
std::int32_t TemplateAnalyticsManager::DaysSinceFirstLaunch() { return SecondsSinceFirstLaunch() / kSecondsPerDay; }

// True from the first initialisation until a later start or a long pause raises the count to 2.
bool TemplateAnalyticsManager::FirstSession() { return SessionCount() == 1; }

void TemplateAnalyticsManager::AddCommonParameters(AnalyticsEventData& eventData) {
  // Read from the store at each call, so events logged after the count was raised carry the new
  // session.
  eventData[kSessionCountParameter] = SessionCount();
}

// ---- life cycle ---------------------------------------------------------------------------

void TemplateAnalyticsManager::OnInitialise() {
  // Linked first: the base initialisation takes the player id from the initialiser.
  LinkInitialiser();
  AnalyticsManager::OnInitialise();
  framework::SaveGameManager& store = Store();
  // Comes before the count is raised, so on a fresh store SessionCount still reads 0 while the
  // first launch is logged. The key is written after the event and saved at once, so that the next
  // start does not take itself for the first.
  if (!store.HasKey(FirstLaunchKey)) {
    LogFirstLaunch();
    store.SetInt(FirstLaunchKey, EpochSeconds());
    store.Save();
  }
  const std::int32_t session = Increment(SessionCount());
  SetSessionCount(session);

  // These records belong to one initialisation. A request left open by an earlier one would
  // otherwise give a later advert a false time or hide a missing request.
  safeExperiments_.clear();
  advertRequestTimes_.clear();
  advertsRequested_.clear();
  advertsFailed_.clear();

  const double now = RealEpochSeconds();
  // The stored times must be read before SetSessionStartTime below overwrites the start. With
  // start 1000, end 1300 and now 5000, the time away is 3700 and the previous session lasted 300.
  // On a fresh store both read as about now, so both figures are close to 0.
  const double end = SessionEndTime();
  // A last pause "after" now means the clock was set back: no time away.
  const double timeAway = std::max(now - end, 0.0);
  LogSession(session, static_cast<float>(timeAway), static_cast<float>(end - SessionStartTime()));
  SetSessionStartTime(now);
}

void TemplateAnalyticsManager::OnRegister() {
  AnalyticsManager::OnRegister();
  // Picks up an initialiser that has changed since the last link; Connect ignores one it already
  // has.
  LinkInitialiser();
}

void TemplateAnalyticsManager::OnActivate(bool firstActivation) {
  AnalyticsManager::OnActivate(firstActivation);
  // From here on, Connect subscribes to a new initialiser straight away.
  active_ = true;
  SubscribeDeepLinks();
}

void TemplateAnalyticsManager::OnDeactivate() {
  // Done while the base class is still active, so no deep link is logged into a manager that is
  // shutting down.
  UnsubscribeDeepLinks();
  active_ = false;
  AnalyticsManager::OnDeactivate();
}

void TemplateAnalyticsManager::OnPause(bool paused) {
  AnalyticsManager::OnPause(paused);
  // A manager that was shut down has no save store left to write to.
  if (initialiser() == nullptr) return;
  const double t = RealTimeSinceStartUp();
  if (paused) {
    // Two clocks are noted: the start-up clock decides on resume whether the time-out has passed,
    // while the stored wall-clock time lets the next OnInitialise measure the session if the app
    // is ended in the background.
    applicationPauseTime_ = t;
    SetSessionEndTime(RealEpochSeconds());
    return;
  }
  // With a time-out of 30 seconds and a pause at 100, resuming at 130 continues the session, and
  // resuming at 131 starts a new one with 31 seconds away.
  if (t > applicationPauseTime_ + SessionTimeout()) {
    // Raised before the count goes up, so listeners still see the number of the session that
    // ended.
    sessionEndedEvent.Invoke();
    const std::int32_t session = Increment(SessionCount());
    SetSessionCount(session);
    // The end was stored by the pause and the start has not been replaced yet, so their difference
    // belongs to the session that ended.
    LogSession(session, static_cast<float>(t - applicationPauseTime_),
               static_cast<float>(SessionEndTime() - SessionStartTime()));
  }
  // Set on each resume, whether or not a new session began, so the next length is measured from
  // here.
  SetSessionStartTime(RealEpochSeconds());
}

// ---- generic loggers ----------------------------------------------------------------------

void TemplateAnalyticsManager::Log(const std::string& eventName, AnalyticsEventData eventData,
                                   bool addCommonParameters) {
  // The map is this call's own copy, so parameters added through the pointer do not show up in the
  // caller's map.
  LogCustomEvent(eventName, &eventData, addCommonParameters);
}

void TemplateAnalyticsManager::LogDesignEvent(const std::vector<std::string>& parts) {
  LogDesignEvent(AnalyticsEventData{}, parts);
}

void TemplateAnalyticsManager::LogDesignEvent(float value, const std::vector<std::string>& parts) {
  // The number travels under the value key, beside the numbered parts that the overload below
  // adds.
  AnalyticsEventData data;
  data[std::string(ValueParameterKey)] = value;
  LogDesignEvent(std::move(data), parts);
}

// Stores the parts under the keys "0", "1" and so on. An empty part is skipped without using up a
// number, so {"RV", "", "Menu"} becomes "0" = "RV" and "1" = "Menu". Common parameters are left
// out.
void TemplateAnalyticsManager::LogDesignEvent(AnalyticsEventData eventData, const std::vector<std::string>& parts) {
  std::int32_t index = 0;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    eventData[Text(index++)] = part;
  }
  Log(std::string(DesignEventName), std::move(eventData), false);
}

void TemplateAnalyticsManager::LogMonetisationEvent(const std::string& eventName) {
  AnalyticsEventData data;
  data[std::string(FirstParameterKey)] = eventName;
  Log(std::string(MonetisationEventName), std::move(data), true);
}

// The attribution controller picks up these two keys: "First" becomes the name of its SDK event
// and "Second" that event's attribute.
void TemplateAnalyticsManager::LogMonetisationEvent(const std::string& eventName, const std::string& eventValue) {
  AnalyticsEventData data;
  data[std::string(FirstParameterKey)] = eventName;
  data[std::string(SecondParameterKey)] = eventValue;
  Log(std::string(MonetisationEventName), std::move(data), true);
}

void TemplateAnalyticsManager::LogResourceEvent(Flow flow, const std::string& itemType, const std::string& itemId,
                                                double amount, const std::string& currency) {
  AnalyticsEventData data;
  data[std::string(FlowTypeParameterKey)] = platform::EnumToString(flow);
  data[std::string(ItemTypeParameterKey)] = itemType;
  data[std::string(ItemIdParameterKey)] = itemId;
  // Narrowed to float, which holds whole numbers exactly up to 16,777,216; larger amounts may be
  // rounded, as 16,777,217 is to 16,777,216.
  data[std::string(AmountParameterKey)] = static_cast<float>(amount);
  data[std::string(CurrencyParameterKey)] = currency;
  Log(std::string(ResourceEventName), std::move(data), true);
}

void TemplateAnalyticsManager::LogDebugEvent(const std::string& message) {
  AnalyticsEventData data;
  data[std::string(ValueParameterKey)] = message;
  Log(std::string(DebugEventName), std::move(data), true);
}

void TemplateAnalyticsManager::LogGameEvent(const std::string& eventKey, AnalyticsEventData eventData) {
  Log(eventKey, std::move(eventData), true);
}

// ---- sessions -----------------------------------------------------------------------------

void TemplateAnalyticsManager::LogFirstLaunch() {
  AnalyticsEventData data;
  for (const auto& [key, value] : framework::DeviceHelper::Data()) data[key] = value;
  Log("First_Launch", std::move(data), true);
}

void TemplateAnalyticsManager::LogSession(std::int32_t session, float timeAway, float previousLength) {
  // Only sessions below the limit get a numbered event with the time away as its value, which
  // bounds the number of different session events. The length of the previous session is counted
  // either way.
  if (session < SessionEventLimit) LogDesignEvent(timeAway, {"Session", Text(session)});
  LogMonetisationSession(previousLength);
}

void TemplateAnalyticsManager::LogMonetisationSession(float previousLength) {
  // Written as a negated comparison so that NaN is turned away along with lengths of one second or
  // less, including the negative ones a changed clock can give.
  if (!(previousLength > 1.0f)) return;
  const double total = SessionTotalDuration() + previousLength;
  SetSessionTotalDuration(total);
  const std::int32_t count = Increment(MonetisationSessionCount());
  SetMonetisationSessionCount(count);
  // Equality makes this happen once, as the count passes this value. The total and the count cover
  // the same sessions, so the division gives their mean: with a count of 5 and a total of 1500
  // seconds it is 300.
  if (count != AverageSessionCount) return;
  const float average = static_cast<float>(total / AverageSessionCount);
  // The first group below the average ends the search, so the order of the groups decides the
  // result: with 600, 300 and 60, an average of 400 logs "avgsession_300". An average above none
  // of them logs nothing.
  for (float group : SessionLengthGroups) {
    if (average > group) {
      LogMonetisationEvent("avgsession_" + Text(static_cast<std::int64_t>(group)));
      return;
    }
  }
}

// ---- the vocabulary -----------------------------------------------------------------------

void TemplateAnalyticsManager::LogOpportunityOffer(const std::string& placement) {
  AnalyticsEventData data;
  data["Placement"] = placement;
  Log("OpportunityOffered", std::move(data), true);
}

void TemplateAnalyticsManager::LogOpportunityAccepted(const std::string& placement, std::int32_t time) {
  AnalyticsEventData data;
  data["Placement"] = placement;
  data["TimeTaken"] = time;
  Log("OpportunityAccepted", std::move(data), true);
}

// Compares character ranges directly, so the result does not depend on the locale and bytes
// outside ASCII are refused. The length is counted in bytes, and an empty value passes.
bool TemplateAnalyticsManager::SafeExperimentValue(std::string_view value) {
  if (value.size() > SafeExperimentValueLength) return false;
  return std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

void TemplateAnalyticsManager::LogExperiment(const std::string& experimentName, const std::string& experimentValue) {
  if (SafeExperimentValue(experimentValue)) {
    // Kept for LogStartMinigame, which sends each remembered variant as a parameter. A later
    // accepted variant of the same experiment replaces this one.
    safeExperiments_[experimentName] = experimentValue;
  } else {
    platform::Logger::Get().Log(platform::LogType::Log, framework::DebugLogging::GetLogCategory(*this),
                                "The variant of " + experimentName + " is not a short text of letters and digits: " +
                                    "it is reported but kept out of the experiment parameters",
                                this);
  }
  // Logged for refused variants too: experiment "Menu" with variant "B" gives the event "Menu_B".
  Log(experimentName + "_" + experimentValue, {}, true);
}

void TemplateAnalyticsManager::LogExperimentLegacy(const std::string& experimentName,
                                                   const std::string& experimentValue) {
  Log(experimentName + "_Experiment_" + experimentValue, {}, true);
}

void TemplateAnalyticsManager::LogIdleUpgrade(const std::string& type, const std::string& upgradeName,
                                              std::int32_t level, double cost) {
  // Level 0 is reported as "1". The sum is made in 64 bits, so the largest 32-bit level does not
  // overflow.
  LogDesignEvent(static_cast<float>(cost), {type, upgradeName, Text(std::int64_t{level} + 1)});
}

void TemplateAnalyticsManager::LogIdleLevelUp(std::int32_t level, double reward, double softCurrency,
                                              double hardCurrency) {
  // Three events follow because a design event carries one value; all three share this level
  // number, again one higher than the one passed in.
  const std::string next = Text(std::int64_t{level} + 1);
  LogDesignEvent(static_cast<float>(reward), {"LevelUp", next});
  LogDesignEvent(static_cast<float>(softCurrency), {"LevelUpSoft", next});
  LogDesignEvent(static_cast<float>(hardCurrency), {"LevelUpHard", next});
}

void TemplateAnalyticsManager::LogIdleWorldAvailable(std::int32_t world) {
  // Worlds are reported one higher as well, world 0 as "1".
  LogDesignEvent({"World", Text(std::int64_t{world} + 1)});
}

void TemplateAnalyticsManager::LogIdleSelectWorld(std::int32_t world) {
  LogDesignEvent({"SelectWorld", Text(std::int64_t{world} + 1)});
}

void TemplateAnalyticsManager::LogRequest(const std::string& typeName) { LogDesignEvent({"Request", typeName}); }
void TemplateAnalyticsManager::LogRequestIgnored(const std::string& typeName) {
  LogDesignEvent({"RequestIgnored", typeName});
}
void TemplateAnalyticsManager::LogRequestDenied(const std::string& typeName) {
  LogDesignEvent({"RequestDenied", typeName});
}
void TemplateAnalyticsManager::LogRequestDisabled(const std::string& typeName) {
  LogDesignEvent({"RequestDisabled", typeName});
}
void TemplateAnalyticsManager::LogRequestAccepted(const std::string& typeName, std::optional<bool> enabled) {
  // An absent setting is logged as "unknown", so it is not mistaken for one that is off.
  LogDesignEvent({"RequestAccepted", typeName, enabled ? TrueFalse(*enabled) : "unknown"});
}

// Runs through the subscription made in SubscribeDeepLinks. The link is logged twice: as an event
// with named parameters, and as a design event where the address and "True" or "False" are parts
// of the path.
void TemplateAnalyticsManager::LogDeepLink(const platform::Uri& uri, bool first) {
  AnalyticsEventData data;
  data["URL"] = uri.AbsoluteUri();
  data["First"] = first;
  Log("Deep_Link", std::move(data), true);
  LogDesignEvent({"DeepLink", uri.AbsoluteUri(), TrueFalse(first)});
}

// ---- adverts ------------------------------------------------------------------------------

std::string TemplateAnalyticsManager::AdvertTypeKey(AdType type) {
  switch (type) {
    case AdType::Interstitial: return "interstitial";
    case AdType::OfferWall: return "offerwall";
    case AdType::VideoReward: return "rewarded";
    case AdType::Banner: return "banner";
  }
  // Reached only by a value outside the cases above. The advert loggers build their event name
  // first, so such a value throws before they log or record anything.
  throw NotImplementedException(online::ToString(type));
}

std::string TemplateAnalyticsManager::AdvertShortName(AdType type) {
  switch (type) {
    case AdType::Interstitial: return "FS";
    case AdType::VideoReward: return "RV";
    // Banners and offer walls have no short name. Callers take the empty result as a sign to skip
    // the design, monetisation and debug events.
    default: return {};
  }
}

std::string TemplateAnalyticsManager::AdvertStatusKey(AdvertServedStatus status,
                                                      AdvertUnavailableReason unavailableReason) {
  // The unavailable reason counts only for the default status; an error is "failed" and a
  // cancelled advert "closed" whatever the reason says.
  switch (status) {
    case AdvertServedStatus::Error: return "failed";
    case AdvertServedStatus::Cancelled: return "closed";
    case AdvertServedStatus::Default:
      if (unavailableReason == AdvertUnavailableReason::None) return "shown";
      if (unavailableReason == AdvertUnavailableReason::Unavailable) return "not_loaded";
      {
        // Any other reason is logged by its enum name with A to Z lowered, so a name like
        // "NotReady" would become "notready".
        std::string name = platform::EnumToString(unavailableReason);
        for (char& c : name)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return name;
      }
  }
  throw NotImplementedException(platform::EnumToString(status));
}

// Adds the time since the advert type was requested, and a warning when the calls came out of
// order or the request had failed. With `settle` the request is closed afterwards; without it the
// records stay as they are for the next step of the same advert.
void TemplateAnalyticsManager::AddRequestTiming(AdType type, AnalyticsEventData& eventData, bool settle) {
  if (const auto at = advertRequestTimes_.find(type); at != advertRequestTimes_.end()) {
    // Whole milliseconds, cut off and not rounded: a request at 10.0 answered at 12.3456 gives
    // 2345. Clamped before the cast, because converting a double outside the 32-bit range is
    // undefined.
    const double milliseconds = std::trunc((RealTimeSinceStartUp() - at->second) * kMillisecondsPerSecond);
    eventData["time_taken"] = static_cast<std::int32_t>(
        std::clamp(milliseconds, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  }
  // A type can be failed and yet not requested: settling a failed request removes only its
  // requested mark. The first warning below tells that case from a request that was never logged.
  const bool failed = advertsFailed_.contains(type);
  if (!advertsRequested_.contains(type)) {
    eventData["warning"] = std::string(failed ? "Advert was not requested after failure" : "Advert was not requested");
    return;
  }
  if (failed) {
    eventData["warning"] = std::string("Advert request failed");
    // The request time and the failed mark stay, so a new request still counts from the first
    // attempt.
    if (settle) advertsRequested_.erase(type);
    return;
  }
  if (settle) {
    advertRequestTimes_.erase(type);
    advertsRequested_.erase(type);
  }
}

void TemplateAnalyticsManager::LogAdvertRequested(AdType type) {
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_requested";
  Log(name, {}, true);
  // Recorded after the event is logged, and the set holds each type once, so a repeated request
  // does not pile up.
  advertsRequested_.insert(type);
  // A request again after a failure keeps the time of the first.
  if (!advertsFailed_.contains(type)) advertRequestTimes_[type] = RealTimeSinceStartUp();
}

void TemplateAnalyticsManager::LogAdvertLoaded(AdType type) {
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_loaded";
  // Cleared before the timing is added, or a successful load would carry the failure warning. With
  // requests at 10 and 20 seconds and a failure between them, a load at 25 reports 15000, because
  // the first request's time was kept.
  advertsFailed_.erase(type);
  AnalyticsEventData data;
  AddRequestTiming(type, data, false);
  std::optional<std::int32_t> taken;
  // Picked out before the map is moved into Log. It is missing when no request time is recorded,
  // and then the design event below is left out.
  if (const auto at = data.find("time_taken"); at != data.end() && at->second.Is<std::int32_t>())
    taken = at->second.As<std::int32_t>();
  Log(name, std::move(data), true);
  const std::string shortName = AdvertShortName(type);
  if (taken && !shortName.empty()) LogDesignEvent({shortName + "_Loaded", Text(*taken)});
}

void TemplateAnalyticsManager::LogAdvertRequestFailed(AdType type, const std::string& message) {
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_request_failed";
  // Marked before the timing is added, so this event already carries the failure warning if the
  // advert was requested.
  advertsFailed_.insert(type);
  AnalyticsEventData data;
  PutText(data, "message", message);
  AddRequestTiming(type, data, false);
  Log(name, std::move(data), true);
  const std::string shortName = AdvertShortName(type);
  if (!shortName.empty()) LogDebugEvent(shortName + " request error: " + message);
}

void TemplateAnalyticsManager::LogAdvertStarted(AdType type, AdvertServedReason reason,
                                                const std::string& placement) {
  (void)reason;
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_started";
  AnalyticsEventData data;
  // Does not settle: the request stays open until LogAdvertServed reports the outcome.
  AddRequestTiming(type, data, false);
  PutText(data, "placement", placement);
  Log(name, std::move(data), true);
}

void TemplateAnalyticsManager::LogAdvertServed(AdType type, AdvertServedReason reason, AdvertServedStatus status,
                                               AdvertUnavailableReason unavailableReason, const std::string& message,
                                               const std::string& placement) {
  // Both keys first: a value outside its enumeration fails before anything is logged.
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_" + AdvertStatusKey(status, unavailableReason);
  // A type without a counterpart in the base class gives none and skips the base class's own
  // logging.
  if (const auto advertType = ToAdvertType(type)) {
    if (status == AdvertServedStatus::Error)
      AnalyticsManager::LogAdvertFailed(*advertType, placement);
    else
      AnalyticsManager::LogAdvert(*advertType, placement);
  }
  // An advert shown, or one merely not loaded, counts as adverts being enabled; other unavailable
  // reasons do not. The flag limits this to one event per manager object, as OnInitialise does not
  // reset it.
  if (status == AdvertServedStatus::Default && !advertsEnabledLogged_ &&
      (unavailableReason == AdvertUnavailableReason::None ||
       unavailableReason == AdvertUnavailableReason::Unavailable)) {
    advertsEnabledLogged_ = true;
    AnalyticsEventData enabled;
    enabled["parameter"] = std::string("1");
    Log("ads_enabled", std::move(enabled), true);
  }

  AnalyticsEventData data;
  // An advert that was unavailable leaves its request open, so the load that may still come is
  // timed from that request.
  AddRequestTiming(type, data, unavailableReason == AdvertUnavailableReason::None);
  PutText(data, "message", message);
  PutText(data, "placement", placement);
  Log(name, std::move(data), true);

  if (type != AdType::Banner) Log("kx_full_screen_ad_served", {}, true);

  const std::string shortName = AdvertShortName(type);
  if (shortName.empty()) return;
  // Only adverts that were really shown raise the counters; failed, closed and unavailable ones do
  // not.
  if (status == AdvertServedStatus::Default && unavailableReason == AdvertUnavailableReason::None) {
    LogDesignEvent({shortName, platform::EnumToString(reason), placement});
    LogMonetisationEvent(shortName);
    if (type == AdType::VideoReward) {
      const std::int32_t count = Increment(MonetisationVideoRewardCount());
      SetMonetisationVideoRewardCount(count);
      // The fifth rewarded video logs "RV_x5"; the sixth logs nothing here.
      if (Milestone(count, {1, 5, 10, 20, 25, 50, 100})) LogMonetisationEvent(shortName + "_x" + Text(count));
    } else {
      // Only two types have a short name, so this branch is the interstitial. It has a single
      // milestone, "FS_x20".
      const std::int32_t count = Increment(MonetisationInterstitialCount());
      SetMonetisationInterstitialCount(count);
      if (count == 20) LogMonetisationEvent(shortName + "_x" + Text(count));
    }
    const std::int32_t since = SecondsSinceFirstLaunch();
    // The difference is negative when the clock stands before the stored first launch, so both
    // signs are accepted: -86399 and 86399 count, 86400 does not.
    if (since >= -kFirstDaySeconds && since <= kFirstDaySeconds) LogMonetisationEvent(shortName + "_24");
  }
  if (status == AdvertServedStatus::Error) LogDebugEvent(shortName + " display error: " + message);
}

void TemplateAnalyticsManager::LogAdvertClicked(AdType type, const std::string& placement) {
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_clicked";
  if (const auto advertType = ToAdvertType(type)) AnalyticsManager::LogAdvertClicked(*advertType, placement);
  Log(name, {}, true);
  const std::string shortName = AdvertShortName(type);
  if (shortName.empty()) return;
  LogDesignEvent({shortName + "_Clicked"});
  LogMonetisationEvent(shortName + "_Clicked");
  // Same first-day window as for served adverts; a rewarded video clicked within it adds
  // "RV_24_Clicked".
  const std::int32_t since = SecondsSinceFirstLaunch();
  if (since >= -kFirstDaySeconds && since <= kFirstDaySeconds) LogMonetisationEvent(shortName + "_24_Clicked");
}

void TemplateAnalyticsManager::LogAdvertRewardGiven(AdType type, const std::string& reward, double amount,
                                                    const std::string& placement) {
  const std::string name = "kx_ad_" + AdvertTypeKey(type) + "_reward";
  // The base class's reward event takes no advert type and is used for rewarded videos alone; the
  // event below is logged for the other types too.
  if (type == AdType::VideoReward) AnalyticsManager::LogAdvertReward(placement);
  AnalyticsEventData data;
  PutText(data, "reward", reward);
  data["amount"] = amount;
  Log(name, std::move(data), true);
}

void TemplateAnalyticsManager::LogRewardedAdvertButtonDelay(const std::string& placement, float delay) {
  // A delay of exactly the threshold is not reported.
  if (delay > RewardedAdvertDelayThreshold) LogDesignEvent(delay, {"RV_Delayed", placement});
}

void TemplateAnalyticsManager::LogInterstitialBlocker(bool shown) {
  Log(std::string("kx_ad_interstitial_blocker_") + (shown ? "shown" : "closed"), {}, true);
}

// ---- store, achievements and the game -----------------------------------------------------

void TemplateAnalyticsManager::LogPurchase(const std::string& productId, const std::string& productClass,
                                           std::int32_t currencyRemaining,
                                           const std::vector<std::pair<std::string, std::int32_t>>& remainingProductCounts) {
  AnalyticsEventData data;
  data["Product"] = productId;
  data["Product_Class"] = productClass;
  data["Coins"] = currencyRemaining;
  // Each kind becomes a parameter of its own: ("Skin", 3) gives "Skin_Products_Left" = 3, and a
  // kind listed twice keeps its last count.
  for (const auto& [kind, count] : remainingProductCounts) data[kind + "_Products_Left"] = count;
  Log("Purchase", std::move(data), true);
}

void TemplateAnalyticsManager::LogStoreOpened(const std::string& productClass) {
  AnalyticsEventData data;
  data["Product_Class"] = productClass;
  Log("Store_Opened", std::move(data), true);
}

void TemplateAnalyticsManager::LogAchievementClaimed() {
  const std::int32_t count = Increment(MonetisationAchievementsClaimedCount());
  SetMonetisationAchievementsClaimedCount(count);
  // The tenth claim logs "achievement_x10"; the eleventh only raises the stored count.
  if (Milestone(count, {1, 2, 5, 10, 15, 20, 50, 100, 200})) LogMonetisationEvent("achievement_x" + Text(count));
}

void TemplateAnalyticsManager::LogStartMinigame(float timeInMenu, const std::string& environment) {
  AnalyticsEventData data;
  data["Time_In_Menu"] = timeInMenu;
  PutText(data, "Env_Level", environment);
  // Added last, so an experiment named like one of the parameters above would replace it.
  for (const auto& [experiment, variant] : safeExperiments_) data[experiment] = variant;
  Log("Start_MiniGame", std::move(data), true);
}

void TemplateAnalyticsManager::LogProgressionStartGame() {
  AnalyticsEventData data;
  data[std::string(StatusParameterKey)] = std::string("Start");
  // Start and stop events share this "First" value and differ in their status. The attribution
  // controller passes over both, as it takes monetisation events only.
  data[std::string(FirstParameterKey)] = std::string("game");
  Log(std::string(ProgressionEventName), std::move(data), false);
}

void TemplateAnalyticsManager::LogProgressionStopGame(bool completed, std::int32_t score,
                                                      const std::string& levelName) {
  AnalyticsEventData data;
  data[std::string(StatusParameterKey)] = std::string(completed ? "Complete" : "Fail");
  data[std::string(FirstParameterKey)] = std::string("game");
  // Without a level name the key is left out, not sent empty.
  if (!levelName.empty()) data[std::string(SecondParameterKey)] = levelName;
  data[std::string(ScoreParameterKey)] = score;
  Log(std::string(ProgressionEventName), std::move(data), false);
}

void TemplateAnalyticsManager::LogBonusOffered(const std::string& bonusDescription) {
  AnalyticsEventData data;
  data["Bonus_Description"] = bonusDescription;
  Log("Bonus_Offered", std::move(data), true);
}

void TemplateAnalyticsManager::LogBonusAccepted(const std::string& bonusDescription) {
  AnalyticsEventData data;
  data["Bonus_Description"] = bonusDescription;
  Log("Bonus_Accepted", std::move(data), true);
}

void TemplateAnalyticsManager::LogContinue(ContinueState state, ContinueReason reason) {
  std::string name;
  switch (state) {
    case ContinueState::Offered: name = "Continue_Offered"; break;
    case ContinueState::Claimed: name = "Continue_Claimed"; break;
    // An unknown state throws before any event is logged.
    default: throw NotImplementedException(platform::EnumToString(state));
  }
  AnalyticsEventData data;
  data["Continue_Reason"] = platform::EnumToString(reason);
  Log(name, std::move(data), true);
}

void TemplateAnalyticsManager::LogPromotion(PromotionState state, const std::string& name,
                                            const std::string& assetId) {
  std::string eventName;
  switch (state) {
    case PromotionState::Served: eventName = "Promotion_Served"; break;
    case PromotionState::Clicked: eventName = "Promotion_Clicked"; break;
    default: throw NotImplementedException(platform::EnumToString(state));
  }
  AnalyticsEventData data;
  data["Promotion_Game"] = name;
  data["Asset_Id"] = assetId;
  Log(eventName, std::move(data), true);
}

void TemplateAnalyticsManager::LogPaused(std::optional<float> timeInMenu) {
  AnalyticsEventData data;
  // An unknown time leaves the parameter out, so it cannot be read as zero seconds.
  if (timeInMenu) data["Time_In_Menu"] = *timeInMenu;
  Log("Game_Background", std::move(data), true);
}

void TemplateAnalyticsManager::LogStreaksPage(std::int32_t promotionCount, std::int32_t gameCount,
                                              std::int32_t streakDays) {
  AnalyticsEventData data;
  data["Promo_Games"] = promotionCount;
  data["Played_Games"] = gameCount;
  data["Streak_Days"] = streakDays;
  Log("Streaks_Page", std::move(data), true);
}

}  // namespace tv::tmpl
