// The one road for analytics: game code logs named events with their
// parameters and advert events, and the manager fans each out to every back
// end (IAnalyticsController). Until the first Activate (consent) and again
// after a Deactivate, events wait in bounded caches and go out, in their
// order, at the next Activate; no back end exists before the first one.
//
// Main thread only; the back ends are called on the caller's thread and a
// back end's exception leaves the call at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "online/adverts/advert_types.hpp"
#include "platform/core/reflect/boxed.hpp"

namespace tv::framework {
class ExecutionManager;
}

namespace tv::online {

class IAnalyticsController;

// Parameter maps hold boxed values of their exact kind (an int32 is no int64).
using AnalyticsEventData = std::map<std::string, platform::Boxed, std::less<>>;

// The concrete back-end kinds, each created once per manager, in registration order.
class AnalyticsControllerRegistry {
 public:
  using Factory = std::function<std::unique_ptr<IAnalyticsController>()>;

  // A kind registered again keeps its first place.
  template <class T>
  void Register() {
    Register(std::type_index(typeid(T)), [] { return std::unique_ptr<IAnalyticsController>(std::make_unique<T>()); });
  }
  void Register(std::type_index kind, Factory factory);
  std::vector<std::unique_ptr<IAnalyticsController>> CreateAll() const;
  std::size_t size() const { return kinds_.size(); }

  // The program's registry, filled by type registration.
  static AnalyticsControllerRegistry& Default();

 private:
  std::vector<std::pair<std::type_index, Factory>> kinds_;
};

class AnalyticsManager : public framework::Manager {
  TV_REFLECTABLE(AnalyticsManager);

 public:
  static constexpr std::string_view MonetisationEventName = "Monetisation";
  static constexpr std::string_view ProgressionEventName = "Progression";
  static constexpr std::string_view ResourceEventName = "Resource";
  static constexpr std::string_view DesignEventName = "Design";
  static constexpr std::string_view DebugEventName = "Debug";
  static constexpr std::string_view FirstParameterKey = "First";
  static constexpr std::string_view SecondParameterKey = "Second";
  static constexpr std::string_view ThirdParameterKey = "Third";
  static constexpr std::string_view ScoreParameterKey = "Score";
  static constexpr std::string_view StatusParameterKey = "Status";
  static constexpr std::string_view ValueParameterKey = "Value";
  static constexpr std::string_view FlowTypeParameterKey = "FlowType";
  static constexpr std::string_view ItemTypeParameterKey = "ItemType";
  static constexpr std::string_view ItemIdParameterKey = "ItemID";
  static constexpr std::string_view AmountParameterKey = "Amount";
  static constexpr std::string_view CurrencyParameterKey = "Currency";

  // The advertising mediation SDK in advert events.
  static constexpr std::string_view AdvertProvider = "mediation";
  // Events of each kind held before activation; past it the oldest go.
  static constexpr std::size_t CacheLimit = 1000;

  enum class AdvertType : std::int32_t { Banner = 0, Interstitial = 1, VideoReward = 2, OfferWall = 3 };
  enum class AdvertMode : std::int32_t { Shown = 0, Failure = 1, Clicked = 2, Reward = 3 };

  // By member name, never by number; none when the name has no counterpart.
  static std::optional<AdvertType> ToAdvertType(AdType adType);

  // Removes an activated action again; an empty token (the action ran at once) removes nothing.
  struct ActivatedActionToken {
    std::uint64_t id = 0;
    friend bool operator==(const ActivatedActionToken&, const ActivatedActionToken&) = default;
  };

  ~AnalyticsManager() override;

  virtual std::int32_t SessionTimeout() const = 0;

  void Activate();
  void Deactivate();
  ActivatedActionToken RegisterActivatedAction(std::function<void()> action);
  void UnegisterActivatedAction(const ActivatedActionToken& token);
  void SetExperiment(const std::string& experimentId);
  void SetSegment(const std::string& segmentId);

  void LogAdvert(AdvertType type, const std::string& placement);
  void LogAdvertFailed(AdvertType type, const std::string& placement);
  void LogAdvertClicked(AdvertType type, const std::string& placement);
  void LogAdvertReward(const std::string& placement);
  // The AdType forms log nothing for a kind analytics does not know.
  void LogAdvert(AdType type, const std::string& placement);
  void LogAdvertFailed(AdType type, const std::string& placement);
  void LogAdvertClicked(AdType type, const std::string& placement);

  framework::ExecutionManager& ExecutionManager() const;

  bool Initialised() const { return initialised_; }
  bool Activated() const { return activated_; }
  std::size_t CachedEventCount() const { return cachedEvents_.size(); }
  std::size_t CachedAdvertCount() const { return cachedAdverts_.size(); }
  const std::vector<std::unique_ptr<IAnalyticsController>>& Controllers() const { return analyticsControllers_; }
  const std::string& PlayerId() const { return playerId_; }

 protected:
  AnalyticsManager();

  virtual std::string GetPlayerId() = 0;
  virtual void AddCommonParameters(AnalyticsEventData& eventData) = 0;
  // Where the back ends come from; tests bring their own.
  virtual const AnalyticsControllerRegistry& ControllerRegistry() const;

  // A null map is an empty one. The cache keeps its own copy of the map.
  void LogCustomEvent(const std::string& eventName, AnalyticsEventData* eventData, bool addCommonParameters);
  void UpdatePlayerId(const std::string& playerId);

  void OnInitialise() override;
  void OnRegister() override;
  void OnShutdown() override;

 private:
  struct Event {
    std::string Name;
    AnalyticsEventData Data;
  };
  struct Advert {
    AdvertType Type;
    AdvertMode Mode;
    std::string Placement;
  };

  void LogAdvert(AdvertType type, AdvertMode mode, const std::string& placement);
  void InitialiseControllers();
  void Flush();

  std::vector<std::unique_ptr<IAnalyticsController>> analyticsControllers_;
  bool initialised_ = false;
  bool activated_ = false;
  std::string playerId_;
  std::optional<std::string> experiement_;
  std::optional<std::string> segment_;
  std::deque<Event> cachedEvents_;
  std::deque<Advert> cachedAdverts_;
  std::size_t droppedEvents_ = 0;
  std::size_t droppedAdverts_ = 0;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> hasActivated_;
  std::uint64_t nextActionId_ = 0;
  framework::ManagerRef<framework::ExecutionManager> executionManager_;
};

// A back end of the analytics manager.
class IAnalyticsController {
 public:
  virtual ~IAnalyticsController() = default;
  virtual void SetupController(AnalyticsManager& ownerManager, std::int32_t sessionTimeout) = 0;
  virtual void SetPlayerId(const std::string& id) = 0;
  virtual void SetExperiment(const std::string& experiment) = 0;
  virtual void SetSegment(const std::string& segment) = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void LogAdvert(AnalyticsManager::AdvertType type, AnalyticsManager::AdvertMode mode,
                         const std::string& provider, const std::string& placement) = 0;
  virtual void LogCustomEvent(const std::string& eventName, const AnalyticsEventData& eventData) = 0;
};

std::string ToString(AnalyticsManager::AdvertType type);
std::string ToString(AnalyticsManager::AdvertMode mode);

}  // namespace tv::online
