// The single entry point for adverts, over exactly one back end (an
// IAdvertPlatform a subclass creates). It owns the activation hand-shake, the
// consent gate (nothing is requested, shown, capped or hidden before Ready),
// the rules for requesting and showing, the hand-over of every back-end
// callback to the main thread through safe actions, banner visibility, the
// device's advertising identifier and the per-hour count of fully watched
// rewarded videos kept in the preference store.
//
// Everything public runs on the main thread; only the safe actions it hands the
// back end may be invoked elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "online/adverts/advert_platform.hpp"
#include "online/adverts/advert_types.hpp"
#include "online/adverts/safe_action.hpp"
#include "platform/core/event.hpp"

namespace tv::framework {
class ExecutionManager;
class SaveGameManager;
class SceneInitialiser;
}  // namespace tv::framework

namespace tv::online {

class AdvertManager : public framework::Manager {
  TV_REFLECTABLE(AdvertManager);

 public:
  static constexpr std::string_view TrackingWindowListKey = "AdvertManager_TrackingWindowList";
  static constexpr std::string_view RewardedVideoCompleteKey = "AdvertManager_RewardedVideoComplete";
  static constexpr std::int32_t HoursInDay = 24;
  static constexpr std::int32_t HoursInWeek = 168;

  // One clock hour of rewarded-video counting.
  struct TrackingWindow {
    explicit TrackingWindow(std::int32_t epochHour) : EpochHour(epochHour) {}
    std::int32_t EpochHour;
    std::int32_t RewardedCount = 0;
    friend bool operator==(const TrackingWindow&, const TrackingWindow&) = default;
  };

  using Action = std::function<void()>;
  using FlagAction = std::function<void(bool)>;
  using MessageAction = std::function<void(const std::string&)>;
  using RewardAction = std::function<void(const std::string&, double)>;
  // Removes an identifier subscription again (UnregisterIdentifierReadyAction).
  using IdentifierToken = platform::Delegate<void()>;

  ~AdvertManager() override;

  // Starts the back end on the first call; later calls wait for, or replay, its outcome.
  bool Activate(Action onComplete, Action onFailed = {});
  void RegisterActivatedAction(Action action);
  void RegisterFailedAction(Action action);
  void RegisterReadyAction(Action action);
  // Runs at once when the identifier is ready, and again each time it becomes ready.
  IdentifierToken RegisterIdentifierReadyAction(Action action);
  void UnregisterIdentifierReadyAction(const IdentifierToken& token);

  void RequestConsent();
  void UpdateConsent(bool ageConfirmed, bool consentGiven);
  void UpdateCcpa(bool doNotSell);

  bool CanRequestAdvert(AdType adType) const;
  bool RequestAdvert(AdType adType, Action onComplete = {}, MessageAction onFailed = {});
  bool HasAdvert(AdType adType) const;
  bool RequestingAdvert(AdType adType) const;
  bool DisplayingAdvert(AdType adType) const;
  bool DisplayingConflictingAdvert(AdType adType) const;
  bool AdvertCapped(AdType adType, const std::string& placement, Action onUncapped = {});
  bool DisplayAdvert(AdType adType, Action completeAction = {}, Action cancelledAction = {},
                     MessageAction failedAction = {}, RewardAction rewardGiven = {},
                     const std::string& placement = {});
  void HideBannerAdvert(bool hide);
  void SetBannerPosition(online::BannerPosition bannerPosition);
  void TrackDebugAdvert(AdType adType);

  // InvalidOperationException before Activated.
  bool GdprApplicable() const;
  bool CcpaApplicable() const;
  double TimeSinceVideoRewardComplete();
  // Days ago -> fully watched rewarded videos that day.
  std::map<std::int32_t, std::int32_t> DailyVideoRewardCount();
  static std::int32_t EpochHour();
  // Fully watched rewarded videos in the current clock hour.
  std::int32_t CurrentHourRewardedCount();

  bool Available() const { return available_; }
  bool Activated() const { return activated_; }
  bool Failed() const { return failed_; }
  bool Ready() const { return ready_; }
  std::int32_t RequestCount() const { return requestCount_; }
  bool BannerAdvertHidden() const { return bannerAdvertHidden_; }
  bool IdentifierReady() const { return identifierReady_; }
  bool IdentifierSupported() const { return identifierSupported_; }
  bool TrackingEnabled() const { return trackingEnabled_; }
  const std::string& Identifier() const { return identifier_; }

  // Raised on the main thread; repeated reports of the same availability raise nothing.
  platform::Event<AdType, bool> AdvertHasBecomeAvailable;
  platform::Event<bool> BannerAdvertHasToggled;
  platform::Event<AdType> AdvertHasCompleted;

  // Every safe action not yet delivered.
  std::size_t DeactivatableActionCount() const { return deactivatableActionSet_.size(); }
  // The back end (none before the first Activate).
  IAdvertPlatform* Platform() const { return platform_.get(); }

  // Run every frame while the manager exists.
  virtual void OnFrame();

 protected:
  AdvertManager();

  // Creates the back end, stores it in advertPlatform before initialising it
  // (with onActivated as its completion) and answers whether one is available.
  virtual bool Activate(FlagAction onActivated, std::shared_ptr<IAdvertPlatform>& advertPlatform) = 0;
  // Undoes the subclass's own subscriptions on the back end at shutdown.
  virtual void Deactivate(const std::shared_ptr<IAdvertPlatform>& advertPlatform) = 0;

  void OnInitialise() override;
  void OnRegister() override;
  void OnDeactivate() override;
  void OnShutdown() override;
  void OnPause(bool paused) override;
  void Tick() override;

  // InvalidCastException when the owning initialiser is not a scene initialiser.
  framework::SceneInitialiser& Initialiser() const;
  framework::ExecutionManager& ExecutionManager() const;
  framework::SaveGameManager& SaveGameManager() const;

  void SafeInvoke(Action action);
  template <class TValue>
  void SafeInvoke(TValue value, std::function<void(const TValue&)> action);
  template <class TFirstValue, class TSecondValue>
  void SafeInvoke(TFirstValue firstValue, TSecondValue secondValue,
                  std::function<void(const TFirstValue&, const TSecondValue&)> action);

  // A new safe action of this manager, entered in the deactivatable set.
  template <class... TValues>
  std::shared_ptr<SafeAction<TValues...>> MakeSafeAction(typename SafeAction<TValues...>::ActionType action);

  // Asks the device for the advertising identifier again.
  void Refresh();

  std::shared_ptr<IAdvertPlatform> platform_;

 private:
  friend class ManagedSafeAction;
  struct PendingRequest {
    bool open = true;
  };

  void OnActivateOutcome(bool success, const Action& onComplete, const Action& onFailed);
  void OnAvailablityEvent(AdType adType, bool available);
  void MakeReady();
  void Forget(ManagedSafeAction& action);
  void RunIdentifierSubscribers();
  std::vector<TrackingWindow>& TrackingWindows();
  TrackingWindow& CurrentTrackingWindow();
  void StoreTrackingWindows();
  void AttachLink();

  bool alreadyActivated_ = false;
  bool available_ = false;
  bool activated_ = false;
  bool failed_ = false;
  bool ready_ = false;
  std::int32_t requestCount_ = 0;
  bool bannerAdvertHidden_ = false;
  bool identifierReady_ = false;
  bool identifierSupported_ = false;
  bool trackingEnabled_ = false;
  std::string identifier_;
  // Bumped by every refresh, so a late answer of an earlier one is ignored.
  std::uint64_t identifierRequest_ = 0;

  std::vector<Action> activatedAction_;
  std::vector<Action> failedAction_;
  std::vector<Action> readyAction_;
  platform::Event<> identifierReadyAction_;
  std::vector<FlagAction> onActivateComplete_;
  std::set<AdType> advertHasBecomeAvailableSet_;
  std::unordered_set<std::shared_ptr<IDeactivableAction>> deactivatableActionSet_;
  std::vector<std::shared_ptr<PendingRequest>> pendingRequests_;
  std::optional<std::vector<TrackingWindow>> cachedTrackingWindowList_;

  std::shared_ptr<SafeActionLink> link_;
  // The back end's availability subscription (removed at shutdown).
  IAdvertPlatform::AvailabilityEventType::DelegateType availabilityHandler_;
  // Lives while the manager does: answers of the device that arrive later find it gone.
  std::shared_ptr<AdvertManager*> self_;
};

template <class... TValues>
std::shared_ptr<SafeAction<TValues...>> AdvertManager::MakeSafeAction(
    typename SafeAction<TValues...>::ActionType action) {
  auto safeAction = std::make_shared<SafeAction<TValues...>>(link_, std::move(action));
  deactivatableActionSet_.insert(safeAction);
  return safeAction;
}

template <class TValue>
void AdvertManager::SafeInvoke(TValue value, std::function<void(const TValue&)> action) {
  if (!action) return;
  link_->Enqueue(framework::MakeExecutableAction(std::move(value), std::move(action)));
}

template <class TFirstValue, class TSecondValue>
void AdvertManager::SafeInvoke(TFirstValue firstValue, TSecondValue secondValue,
                               std::function<void(const TFirstValue&, const TSecondValue&)> action) {
  if (!action) return;
  link_->Enqueue(framework::MakeExecutableAction(std::move(firstValue), std::move(secondValue), std::move(action)));
}

}  // namespace tv::online
