// The template's analytics manager: the one way template and game code report
// analytics events, and the only owner of their names, parameter keys and
// value forms. It keeps the session bookkeeping in the save store (every
// value read afresh at each use) and hands every event to the analytics
// manager, which delivers it to the back ends or keeps it until consent.
//
// The advert events carry the game manager's advert enumerations; they are
// declared here, below the game-manager tiers, and the tiers name them as
// their own (BaseTemplateGameManager::AdvertServedReason and the others).
//
// Main thread only; nothing here locks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "online/adverts/advert_types.hpp"
#include "online/analytics/analytics_manager.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {
class Initialiser;
class SaveGameManager;
}  // namespace tv::framework

namespace tv::tmpl {

// Why an advert is shown.
enum class AdvertServedReason : std::int32_t {
  StartGame = 0,
  Continue = 1,
  Skip = 2,
  ExtraLife = 3,
  Unpaused = 4,
  StopGame = 5,
  Bonus = 6,
  Store = 7,
  NextTurn = 8,
  Upgrade = 9,
  LifeLost = 10,
  RecoverLife = 11,
  Boost = 12,
  Fever = 13,
  CloseMenu = 14,
  Opportunity = 15,
  LevelUp = 16,
  Offline = 17,
  Ornament = 18,
  Skin = 19,
  Collect = 20,
  Campaign = 21,
  Spin = 22,
  Choice = 23,
  Reward = 24,
};
TV_ENUM(AdvertServedReason, StartGame, Continue, Skip, ExtraLife, Unpaused, StopGame, Bonus, Store, NextTurn, Upgrade,
        LifeLost, RecoverLife, Boost, Fever, CloseMenu, Opportunity, LevelUp, Offline, Ornament, Skin, Collect, Campaign,
        Spin, Choice, Reward)

// How a shown advert ended.
enum class AdvertServedStatus : std::int32_t { Default = 0, Cancelled = 1, Error = 2 };
TV_ENUM(AdvertServedStatus, Default, Cancelled, Error)

// Why no advert could be shown; value 1 is not used.
enum class AdvertUnavailableReason : std::int32_t { None = 0, Experiment = 2, Unsupported = 3, Unavailable = 4 };
TV_ENUM(AdvertUnavailableReason, None, Experiment, Unsupported, Unavailable)

class TemplateAnalyticsManager final : public online::AnalyticsManager {
  TV_REFLECTABLE(TemplateAnalyticsManager);

 public:
  enum class Flow : std::int32_t { Sink = 0, Source = 1 };
  TV_NESTED_ENUM(Flow, Sink, Source)
  enum class ContinueState : std::int32_t { Offered = 0, Claimed = 1 };
  TV_NESTED_ENUM(ContinueState, Offered, Claimed)
  enum class ContinueReason : std::int32_t { Interval = 0, Score = 1, IntervalAndScore = 2 };
  TV_NESTED_ENUM(ContinueReason, Interval, Score, IntervalAndScore)
  enum class PromotionState : std::int32_t { Served = 0, Clicked = 1 };
  TV_NESTED_ENUM(PromotionState, Served, Clicked)

  // (deep-link address, first-session flag): the initialiser's relay form.
  using DeepLinkAction = platform::Delegate<void(const platform::Uri&, bool)>;

  static constexpr const char* FirstLaunchKey = "Analytics_First_Launch";
  static constexpr const char* SessionCountKey = "Analytics_Session_Count";
  static constexpr const char* MonetisationSessionCountKey = "Analytics_Monetisation_Session_Count";
  static constexpr const char* InterstitialCountKey = "Analytics_Interstitial_Count";
  static constexpr const char* VideoRewardCountKey = "Analytics_VideoReward_Count";
  static constexpr const char* AchievementCountKey = "Analytics_Achievement_Count";
  static constexpr const char* SessionStartTimeKey = "SessionStartTime";
  static constexpr const char* SessionEndTimeKey = "SessionEndTime";
  static constexpr const char* SessionTotalDurationKey = "SessionTotalDuration";

  // Sessions from this number on log no session design event.
  static constexpr std::int32_t SessionEventLimit = 250;
  // The counted session at which the average length is reported.
  static constexpr std::int32_t AverageSessionCount = 10;
  // Session-length groups in seconds: an average is reported under the first it exceeds.
  static constexpr float SessionLengthGroups[] = {3600, 1800, 600, 300, 180, 120, 90, 60, 45, 30, 15, 0};
  // Longest variant text that joins the safe experiment map (letters and digits only).
  static constexpr std::size_t SafeExperimentValueLength = 10;
  // Rewarded-video button delays up to this many seconds are not reported.
  static constexpr float RewardedAdvertDelayThreshold = 3.0f;

  TemplateAnalyticsManager();
  ~TemplateAnalyticsManager() override;

  // Seconds away after which a resumed game counts as a new session.
  std::int32_t SessionTimeout() const override { return 60; }
  // The linked initialiser's device identifier; none without a link.
  std::string GetPlayerId() override;

  // ---- the initialiser's side ----------------------------------------------------------

  // Links the manager to the scene initialiser's device id and deep-link
  // relay, which this folder cannot name; `TInitialiser` needs DeviceId(),
  // RegisterDeepLink(text), RegisterDeepLinkAction(action) and
  // UnregisterDeepLinkAction(action). When the manager is already active the
  // deep-link handler subscribes at once. Linking the same initialiser again
  // changes nothing.
  template <class TInitialiser>
  void ConnectInitialiser(TInitialiser& initialiser) {
    DeepLinkRelay relay;
    relay.deviceId = [](framework::Initialiser& owner) -> std::string {
      return static_cast<TInitialiser&>(owner).DeviceId();
    };
    relay.registerDeepLink = [](framework::Initialiser& owner, const std::string& url) {
      static_cast<TInitialiser&>(owner).RegisterDeepLink(url);
    };
    relay.subscribe = [](framework::Initialiser& owner, const DeepLinkAction& action) {
      static_cast<TInitialiser&>(owner).RegisterDeepLinkAction(action);
    };
    relay.unsubscribe = [](framework::Initialiser& owner, const DeepLinkAction& action) {
      static_cast<TInitialiser&>(owner).UnregisterDeepLinkAction(action);
    };
    Connect(static_cast<framework::Initialiser&>(initialiser), std::move(relay));
  }
  // Whether a live initialiser's relay is linked.
  bool Connected() const;

  // Initialiser kinds the manager links itself to (ConnectInitialiser) each
  // time an initialiser of that kind acquires it: the template registers its
  // initialiser at type registration, so the link needs no call of its own.
  // A kind registered again keeps its first place.
  using InitialiserLink = bool (*)(framework::Initialiser&, TemplateAnalyticsManager&);
  template <class TInitialiser>
  static void RegisterInitialiserKind() {
    AddInitialiserKind(typeid(TInitialiser), [](framework::Initialiser& initialiser, TemplateAnalyticsManager& manager) {
      auto* typed = dynamic_cast<TInitialiser*>(&initialiser);
      if (typed == nullptr) return false;
      manager.ConnectInitialiser(*typed);
      return true;
    });
  }

  // Where the back ends come from: the program's registry, unless another is
  // given before the first activation (tests bring their own). Null restores the program's.
  void UseControllerRegistry(const online::AnalyticsControllerRegistry* registry) { controllerRegistry_ = registry; }

  // ---- sessions and identity -----------------------------------------------------------

  std::int32_t SessionCount();
  void SetSessionCount(std::int32_t value);
  std::int32_t MonetisationSessionCount();
  void SetMonetisationSessionCount(std::int32_t value);
  std::int32_t MonetisationInterstitialCount();
  void SetMonetisationInterstitialCount(std::int32_t value);
  std::int32_t MonetisationVideoRewardCount();
  void SetMonetisationVideoRewardCount(std::int32_t value);
  std::int32_t MonetisationAchievementsClaimedCount();
  void SetMonetisationAchievementsClaimedCount(std::int32_t value);
  // Real UTC seconds; an absent or unreadable time reads as now.
  double SessionStartTime();
  void SetSessionStartTime(double value);
  double SessionEndTime();
  void SetSessionEndTime(double value);
  // Seconds; an absent or unreadable total reads as 0.
  double SessionTotalDuration();
  void SetSessionTotalDuration(double value);

  // Whole UTC seconds now minus the stored first launch.
  std::int32_t SecondsSinceFirstLaunch();
  // SecondsSinceFirstLaunch / 86400, toward zero.
  std::int32_t DaysSinceFirstLaunch();
  // The stored session count is 1.
  bool FirstSession();

  // A deep link from an outside source (the attribution SDK), handed to the
  // initialiser's deep-link registration. Main thread only.
  void OnDeepLink(const std::string& deepLink);

  // Raised when a resume begins a new session.
  platform::Event<> sessionEndedEvent;

  // The safe experiment map: experiment name -> variant text.
  const std::map<std::string, std::string>& SafeExperiments() const { return safeExperiments_; }

  // ---- generic loggers -----------------------------------------------------------------

  // Missing and empty parts take no number: the rest become "0", "1", ... in order.
  void LogDesignEvent(const std::vector<std::string>& parts);
  void LogDesignEvent(float value, const std::vector<std::string>& parts);
  void LogDesignEvent(online::AnalyticsEventData eventData, const std::vector<std::string>& parts);
  void LogMonetisationEvent(const std::string& eventName);
  void LogMonetisationEvent(const std::string& eventName, const std::string& eventValue);
  void LogResourceEvent(Flow flow, const std::string& itemType, const std::string& itemId, double amount,
                        const std::string& currency);
  void LogDebugEvent(const std::string& message);
  // A named event of the game's choosing, with the common parameters.
  void LogGameEvent(const std::string& eventKey, online::AnalyticsEventData eventData = {});

  // ---- the vocabulary ------------------------------------------------------------------

  void LogFirstLaunch();
  void LogSession(std::int32_t session, float timeAway, float previousLength);
  void LogMonetisationSession(float previousLength);
  void LogOpportunityOffer(const std::string& placement);
  void LogOpportunityAccepted(const std::string& placement, std::int32_t time);
  // Every variant the experiment manager sets.
  void LogExperiment(const std::string& experimentName, const std::string& experimentValue);
  void LogExperimentLegacy(const std::string& experimentName, const std::string& experimentValue);
  void LogIdleUpgrade(const std::string& type, const std::string& upgradeName, std::int32_t level, double cost);
  void LogIdleLevelUp(std::int32_t level, double reward, double softCurrency, double hardCurrency);
  void LogIdleWorldAvailable(std::int32_t world);
  void LogIdleSelectWorld(std::int32_t world);

  // The request kinds are the game manager's enumeration; any reflected enum
  // goes by its member name, or the name is given as text.
  void LogRequest(const std::string& typeName);
  void LogRequestIgnored(const std::string& typeName);
  void LogRequestDenied(const std::string& typeName);
  void LogRequestDisabled(const std::string& typeName);
  // Enabled absent reads "unknown".
  void LogRequestAccepted(const std::string& typeName, std::optional<bool> enabled);
  template <platform::ReflectedEnum E>
  void LogRequest(E type) {
    LogRequest(platform::EnumToString(type));
  }
  template <platform::ReflectedEnum E>
  void LogRequestIgnored(E type) {
    LogRequestIgnored(platform::EnumToString(type));
  }
  template <platform::ReflectedEnum E>
  void LogRequestDenied(E type) {
    LogRequestDenied(platform::EnumToString(type));
  }
  template <platform::ReflectedEnum E>
  void LogRequestDisabled(E type) {
    LogRequestDisabled(platform::EnumToString(type));
  }
  template <platform::ReflectedEnum E>
  void LogRequestAccepted(E type, std::optional<bool> enabled) {
    LogRequestAccepted(platform::EnumToString(type), enabled);
  }

  void LogDeepLink(const platform::Uri& uri, bool first);

  void LogAdvertRequested(online::AdType type);
  void LogAdvertLoaded(online::AdType type);
  void LogAdvertRequestFailed(online::AdType type, const std::string& message);
  void LogAdvertStarted(online::AdType type, AdvertServedReason reason, const std::string& placement);
  void LogAdvertServed(online::AdType type, AdvertServedReason reason, AdvertServedStatus status,
                       AdvertUnavailableReason unavailableReason, const std::string& message,
                       const std::string& placement);
  void LogAdvertClicked(online::AdType type, const std::string& placement);
  void LogAdvertRewardGiven(online::AdType type, const std::string& reward, double amount,
                            const std::string& placement);
  // Delay in seconds; reported only above RewardedAdvertDelayThreshold.
  void LogRewardedAdvertButtonDelay(const std::string& placement, float delay);
  void LogInterstitialBlocker(bool shown);

  // The store's product classes are its own enumeration: given by member name,
  // or as any reflected enum.
  void LogPurchase(const std::string& productId, const std::string& productClass, std::int32_t currencyRemaining,
                   const std::vector<std::pair<std::string, std::int32_t>>& remainingProductCounts);
  template <platform::ReflectedEnum E, class TCountMap>
  void LogPurchase(const std::string& productId, E productClass, std::int32_t currencyRemaining,
                   const TCountMap& remainingProductCountMap) {
    std::vector<std::pair<std::string, std::int32_t>> counts;
    for (const auto& [kind, count] : remainingProductCountMap)
      counts.emplace_back(platform::EnumToString(kind), static_cast<std::int32_t>(count));
    LogPurchase(productId, platform::EnumToString(productClass), currencyRemaining, counts);
  }
  void LogStoreOpened(const std::string& productClass);
  template <platform::ReflectedEnum E>
  void LogStoreOpened(E productClass) {
    LogStoreOpened(platform::EnumToString(productClass));
  }

  void LogAchievementClaimed();
  // Time in menu in seconds; an empty environment is left out.
  void LogStartMinigame(float timeInMenu, const std::string& environment);
  void LogProgressionStartGame();
  void LogProgressionStopGame(bool completed, std::int32_t score, const std::string& levelName);
  void LogBonusOffered(const std::string& bonusDescription);
  void LogBonusAccepted(const std::string& bonusDescription);
  void LogContinue(ContinueState state, ContinueReason reason);
  void LogPromotion(PromotionState state, const std::string& name, const std::string& assetId);
  void LogPaused(std::optional<float> timeInMenu = std::nullopt);
  void LogStreaksPage(std::int32_t promotionCount, std::int32_t gameCount, std::int32_t streakDays);

  // ---- value forms ---------------------------------------------------------------------

  // "interstitial", "offerwall", "rewarded", "banner"; NotImplementedException for another value.
  static std::string AdvertTypeKey(online::AdType type);
  // "FS", "RV", or empty for the kinds without one.
  static std::string AdvertShortName(online::AdType type);
  // "failed", "closed", "shown", "not_loaded" or the reason's name in lower
  // case; NotImplementedException for a status outside the enumeration.
  static std::string AdvertStatusKey(AdvertServedStatus status, AdvertUnavailableReason unavailableReason);
  // Whether a variant may join the safe experiment map.
  static bool SafeExperimentValue(std::string_view value);

 protected:
  void AddCommonParameters(online::AnalyticsEventData& eventData) override;
  const online::AnalyticsControllerRegistry& ControllerRegistry() const override;

  void OnInitialise() override;
  void OnRegister() override;
  void OnActivate(bool firstActivation) override;
  void OnDeactivate() override;
  void OnPause(bool paused) override;

 private:
  struct DeepLinkRelay {
    std::string (*deviceId)(framework::Initialiser&) = nullptr;
    void (*registerDeepLink)(framework::Initialiser&, const std::string&) = nullptr;
    void (*subscribe)(framework::Initialiser&, const DeepLinkAction&) = nullptr;
    void (*unsubscribe)(framework::Initialiser&, const DeepLinkAction&) = nullptr;
  };

  static void AddInitialiserKind(std::type_index kind, InitialiserLink link);
  void LinkInitialiser();
  void Connect(framework::Initialiser& initialiser, DeepLinkRelay relay);
  void SubscribeDeepLinks();
  void UnsubscribeDeepLinks();

  framework::SaveGameManager& Store() const;
  std::int32_t ReadCount(const char* key);
  double ReadTime(const char* key);

  void Log(const std::string& eventName, online::AnalyticsEventData eventData, bool addCommonParameters);
  // The request timing of an advert event's dictionary.
  void AddRequestTiming(online::AdType type, online::AnalyticsEventData& eventData, bool settle);

  std::map<std::string, std::string> safeExperiments_;
  std::map<online::AdType, double> advertRequestTimes_;
  std::set<online::AdType> advertsRequested_;
  std::set<online::AdType> advertsFailed_;
  double applicationPauseTime_ = 0.0;
  bool advertsEnabledLogged_ = false;

  const online::AnalyticsControllerRegistry* controllerRegistry_ = nullptr;
  platform::Ref<framework::Initialiser> relayOwner_;
  DeepLinkRelay relay_;
  bool deepLinksSubscribed_ = false;
  bool active_ = false;
  DeepLinkAction deepLinkAction_;
};

}  // namespace tv::tmpl
