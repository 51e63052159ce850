/*
 * Runs the life of adverts on top of a platform back end: activation, then consent, which makes
 * the manager ready, then requests and displays. Back-end callbacks are wrapped in safe actions,
 * which put their outcome on the execution manager's queue through a shared link. Detaching that
 * link or deactivating an action silences whatever is still on its way. Rewarded videos are
 * counted in hourly windows kept in the save game. The advertising identifier is fetched
 * separately, at initialisation and after each pause, and does not depend on activation.
 */
#include "online/adverts/advert_manager.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <utility>

#include "framework/localisation/locale.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/services/execution_manager.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::online {

TV_TYPE(AdvertManager, framework::Manager, "Tarvolin", TV_ABSTRACT, TV_CALLBACKS(Tick))
TV_TYPE_END

namespace {

// The sibling safe actions of one request or display: once one outcome has
// been delivered the others can never matter, so they leave with it.
struct OutcomeGroup {
  // Weak, because the callbacks held by these actions capture the group themselves; owning
  // pointers would form a cycle that is never freed.
  std::vector<std::weak_ptr<ManagedSafeAction>> members;
};

// Accepts whole numbers that fit 32 bits: 2147483647 passes, while 2147483648 and 3.0 do not.
// Unsigned values are compared as unsigned first, since a very large one would turn negative if
// read as signed.
bool FitsInt32(const nlohmann::json& value) {
  if (!value.is_number_integer()) return false;
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
  const auto number = value.get<std::int64_t>();
  return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// ---- safe actions ----

void SafeActionLink::Attach(AdvertManager* manager, framework::ExecutionManager* executionManager) {
  std::lock_guard<std::mutex> guard(lock_);
  manager_ = manager;
  executionManager_ = executionManager;
}

// Waits for an Enqueue in progress, because both hold lock_. Once it returns, Enqueue reports
// false and Manager() gives null until the next Attach.
void SafeActionLink::Detach() {
  std::lock_guard<std::mutex> guard(lock_);
  manager_ = nullptr;
  executionManager_ = nullptr;
}

// Returns false when the outcome was dropped, either because the link is detached or because the
// queue refused it. The lock is held during the hand-over so that Detach cannot clear the queue
// pointer halfway; EnqueueExecution must therefore not call back into this link.
bool SafeActionLink::Enqueue(std::shared_ptr<framework::IExecutable> execution) {
  std::lock_guard<std::mutex> guard(lock_);
  if (executionManager_ == nullptr) return false;
  try {
    executionManager_->EnqueueExecution(std::move(execution));
    return true;
  } catch (...) {
    // The queue has been shut down: the outcome has nowhere to go.
    return false;
  }
}

AdvertManager* SafeActionLink::Manager() const {
  std::lock_guard<std::mutex> guard(lock_);
  return manager_;
}

AdvertManager* ManagedSafeAction::Manager() const {
  auto link = link_.lock();
  return link ? link->Manager() : nullptr;
}

// Besides refusing later deliveries, this empties a completion that is already queued, so its
// Execute finds nothing to run. Clear() is called with lock_ held and must not take that lock
// itself.
void ManagedSafeAction::Deactivate() {
  std::lock_guard<std::mutex> guard(lock_);
  deactivated_ = true;
  Clear();
  completionAction_ = nullptr;
}

bool ManagedSafeAction::Deactivated() const {
  std::lock_guard<std::mutex> guard(lock_);
  return deactivated_;
}

// Stores the outcome and queues this action to run it later, rather than calling it on the
// caller's thread. Locks are taken in the order action, then link; taking them the other way round
// elsewhere could deadlock.
void ManagedSafeAction::Deliver(std::function<void()> completion) {
  std::lock_guard<std::mutex> guard(lock_);
  if (deactivated_) return;
  auto link = link_.lock();
  if (!link) return;
  completionAction_ = std::move(completion);
  link->Enqueue(shared_from_this());
}

void ManagedSafeAction::Execute() {
  AdvertManager* manager = Manager();
  // A manager that has gone runs nothing of its callers'.
  if (manager == nullptr) return;
  manager->Forget(*this);
  std::function<void()> completion;
  {
    // The completion is copied out and called without the lock, because request and display
    // callbacks deactivate their whole group, this action included. Deactivate() takes the same
    // lock and clears completionAction_, so the copy also keeps the running function alive.
    std::lock_guard<std::mutex> guard(lock_);
    completion = completionAction_;
  }
  if (completion) completion();
}

// ---- the manager ----

AdvertManager::AdvertManager()
    : link_(std::make_shared<SafeActionLink>()), self_(std::make_shared<AdvertManager*>(this)) {}

AdvertManager::~AdvertManager() {
  // Detached first, so that executions still waiting in the queue find no manager when they run.
  link_->Detach();
  for (const auto& action : deactivatableActionSet_) action->Deactivate();
  if (platform_ && !availabilityHandler_.IsEmpty()) platform_->AvailabilityEvent().Remove(availabilityHandler_);
}

// Rounds down to whole hours: 7199 seconds is hour 1 and 7200 is hour 2.
std::int32_t AdvertManager::EpochHour() { return EpochSeconds() / 3600; }

framework::SceneInitialiser& AdvertManager::Initialiser() const {
  auto* initialiser = dynamic_cast<framework::SceneInitialiser*>(&framework::Initialiser::Of(*this));
  if (initialiser == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return *initialiser;
}

framework::ExecutionManager& AdvertManager::ExecutionManager() const { return *Initialiser().executionManager(); }

framework::SaveGameManager& AdvertManager::SaveGameManager() const { return Initialiser().saveGameManager(); }

// The action runs later from the queue, not inside this call, and is dropped if the link has no
// queue.
void AdvertManager::SafeInvoke(Action action) {
  if (!action) return;
  link_->Enqueue(framework::MakeExecutableAction(std::move(action)));
}

void AdvertManager::AttachLink() {
  // This may be null; the link then behaves as detached and Enqueue returns false.
  framework::ExecutionManager* executionManager = framework::Initialiser::Of(*this).executionManager().get();
  link_->Attach(this, executionManager);
}

void AdvertManager::Forget(ManagedSafeAction& action) {
  deactivatableActionSet_.erase(action.shared_from_this());
}

void AdvertManager::OnInitialise() {
  Manager::OnInitialise();
  AttachLink();
  Refresh();
}

void AdvertManager::OnRegister() {
  Manager::OnRegister();
  // A later cycle may bring another queue.
  AttachLink();
}

void AdvertManager::OnDeactivate() {
  for (const auto& action : deactivatableActionSet_) action->Deactivate();
  // Requests made inert can never answer: they no longer count as outstanding.
  for (const auto& pending : pendingRequests_) {
    if (pending->open) {
      // Marks the request closed, so that a late close() from RequestAdvert does not lower
      // requestCount_ a second time.
      pending->open = false;
      --requestCount_;
    }
  }
  pendingRequests_.clear();
  Manager::OnDeactivate();
}

void AdvertManager::OnShutdown() {
  if (available_) Deactivate(platform_);
  if (platform_ && !availabilityHandler_.IsEmpty()) platform_->AvailabilityEvent().Remove(availabilityHandler_);
  // Emptied so that the destructor does not remove the handler again.
  availabilityHandler_ = nullptr;
  link_->Detach();
  Manager::OnShutdown();
}

void AdvertManager::OnPause(bool paused) {
  Manager::OnPause(paused);
  // Resuming asks for the identifier afresh, which also makes the reply to any earlier request
  // count as stale.
  if (!paused) Refresh();
  if (activated_ && platform_) platform_->OnPauseChanged(paused);
}

void AdvertManager::Tick() { OnFrame(); }

void AdvertManager::OnFrame() {
  if (platform_) platform_->OnFrame();
}

// ---- activation ----

bool AdvertManager::Activate(Action onComplete, Action onFailed) {
  // Later calls never start the back end again. They answer at once if the outcome is known, or
  // wait for it in onActivateComplete_. A waiting caller's onComplete is held until the manager is
  // ready, whereas a caller arriving after activation gets it immediately, ready or not.
  if (alreadyActivated_) {
    if (!available_) {
      activatedAction_.clear();
      failedAction_.clear();
      readyAction_.clear();
      return false;
    }
    if (activated_) {
      if (onComplete) onComplete();
    } else if (failed_) {
      if (onFailed) onFailed();
    } else {
      onActivateComplete_.push_back([this, onComplete, onFailed](bool success) {
        if (success) {
          RegisterReadyAction(onComplete);
        } else if (onFailed) {
          onFailed();
        }
      });
    }
    return available_;
  }

  // Set before the back end is started, so a call made from within that start joins this
  // activation instead of beginning another.
  alreadyActivated_ = true;
  auto completion = MakeSafeAction<bool>(
      [this, onComplete, onFailed](const bool& success) { OnActivateOutcome(success, onComplete, onFailed); });
  // This overload also fills platform_. A true result means that activation has started; whether
  // it succeeded arrives later through the completion.
  available_ = Activate([completion](bool success) { completion->Invoke(success); }, platform_);
  if (!available_ || !platform_) {
    available_ = false;
    // With no back end these lists can never be run, so they are released. Neither onComplete nor
    // onFailed is called on this path; the false result is the caller's answer.
    activatedAction_.clear();
    failedAction_.clear();
    readyAction_.clear();
    return false;
  }
  // The handler holds the link weakly and moves the event onto the queue. The link is looked up
  // again when the queued part runs, because the manager may have detached in between.
  std::weak_ptr<SafeActionLink> weakLink = link_;
  availabilityHandler_ = IAdvertPlatform::AvailabilityEventType::DelegateType(
      this, [weakLink](AdType adType, bool available) {
        auto link = weakLink.lock();
        if (!link) return;
        link->Enqueue(framework::MakeExecutableAction([weakLink, adType, available] {
          auto current = weakLink.lock();
          AdvertManager* manager = current ? current->Manager() : nullptr;
          if (manager != nullptr) manager->OnAvailablityEvent(adType, available);
        }));
      });
  platform_->AvailabilityEvent().Add(availabilityHandler_);
  return true;
}

void AdvertManager::OnActivateOutcome(bool success, const Action& onComplete, const Action& onFailed) {
  // Waiters run before activated_ or failed_ is set. On success they therefore join readyAction_
  // ahead of the first caller's onComplete, which is registered last.
  auto waiting = std::move(onActivateComplete_);
  onActivateComplete_.clear();
  for (const auto& waiter : waiting) waiter(success);
  if (success) {
    // Set before the loop, so an action that registers another has it run at once instead of being
    // added to a list already taken. If one of these actions makes the manager ready, as
    // UpdateConsent does, onComplete below runs immediately.
    activated_ = true;
    auto actions = std::move(activatedAction_);
    activatedAction_.clear();
    for (const auto& action : actions) action();
    RegisterReadyAction(onComplete);
  } else {
    failed_ = true;
    auto actions = std::move(failedAction_);
    failedAction_.clear();
    for (const auto& action : actions) action();
    // After a failure neither activation nor readiness can follow, so actions waiting for them are
    // dropped.
    readyAction_.clear();
    activatedAction_.clear();
    if (onFailed) onFailed();
  }
}

// Unlike the two registrations below, an empty action throws here. After a failed activation the
// action is silently discarded.
void AdvertManager::RegisterActivatedAction(Action action) {
  if (!action) throw ArgumentNullException("action");
  if (activated_) {
    action();
  } else if (!failed_) {
    activatedAction_.push_back(std::move(action));
  }
}

void AdvertManager::RegisterFailedAction(Action action) {
  if (!action || activated_) return;
  if (failed_) {
    action();
  } else {
    failedAction_.push_back(std::move(action));
  }
}

// Activation alone is not enough: the action waits until consent has been settled and MakeReady()
// runs.
void AdvertManager::RegisterReadyAction(Action action) {
  if (!action || failed_) return;
  if (ready_) {
    action();
  } else {
    readyAction_.push_back(std::move(action));
  }
}

// Passes on changes only. Two "available" events in a row for one type give a single call, and an
// "unavailable" event for a type that was not available gives none.
void AdvertManager::OnAvailablityEvent(AdType adType, bool available) {
  if (available) {
    if (advertHasBecomeAvailableSet_.insert(adType).second) AdvertHasBecomeAvailable(adType, true);
  } else if (advertHasBecomeAvailableSet_.erase(adType) > 0) {
    AdvertHasBecomeAvailable(adType, false);
  }
}

// ---- consent ----

void AdvertManager::MakeReady() {
  // Consent can be updated repeatedly, but the waiting actions run once. The flag is set before
  // they run, so an action that registers a further one gets it called straight away.
  if (ready_) return;
  ready_ = true;
  auto actions = std::move(readyAction_);
  readyAction_.clear();
  for (const auto& action : actions) action();
}

void AdvertManager::RequestConsent() {
  if (!available_) throw InvalidOperationException("RequestConsent should not be called before Activate()");
  if (ready_) throw InvalidOperationException("RequestConsent cannot be called after the manager is ready");
  // Before activation this waits in the activated list; the manager becomes ready when the back
  // end reports that its consent request is done.
  RegisterActivatedAction([this] { platform_->RequestGdprConsent([this] { MakeReady(); }); });
}

void AdvertManager::UpdateConsent(bool ageConfirmed, bool consentGiven) {
  if (!available_) throw InvalidOperationException("UpdateConsent should not be called before Activate()");
  RegisterActivatedAction([this, ageConfirmed, consentGiven] {
    // Asked inside the action because GdprApplicable() throws before activation. Where the rules
    // do not apply, both flags are sent as true whatever was passed: with applicable false and
    // consentGiven false, !false || false is true. Where they apply, the caller's values go
    // through unchanged.
    const bool applicable = GdprApplicable();
    platform_->SetGdprAgeConfirmed(!applicable || ageConfirmed);
    platform_->SetGdprConsentGiven(!applicable || consentGiven);
    MakeReady();
  });
}

// Does not make the manager ready; that is left to the GDPR consent calls.
void AdvertManager::UpdateCcpa(bool doNotSell) {
  if (!available_) throw InvalidOperationException("UpdateCcpa should not be called before Activate()");
  RegisterActivatedAction([this, doNotSell] { platform_->SetCcpaDoNotSell(doNotSell); });
}

bool AdvertManager::GdprApplicable() const {
  if (!activated_) throw InvalidOperationException("AdvertManager is not activated - unable to obtain GdprApplicable status");
  if (platform_) {
    // A ruling from the back end outranks the locale, which decides only when the back end has
    // none.
    if (const auto ruling = platform_->GdprApplicable()) return *ruling;
  }
  return framework::Locale::GdprRegion();
}

bool AdvertManager::CcpaApplicable() const { return framework::Locale::CcpaRegion(); }

// ---- requests and displays ----

bool AdvertManager::CanRequestAdvert(AdType adType) const {
  // Allows one advert of a type at a time: a type already requested, loaded, showing or hidden is
  // refused.
  return ready_ && platform_ && platform_->IsAdOfTypeSupported(adType) && !platform_->IsAdOfTypeRequested(adType) &&
         !platform_->HasAdOfType(adType) && !platform_->DisplayingAdOfType(adType) &&
         !platform_->HidingAdOfType(adType);
}

// Returns false without calling either callback when the request is refused. True means it was
// handed to the back end; after that at most one of the two callbacks runs, and neither does if
// the manager is deactivated first.
bool AdvertManager::RequestAdvert(AdType adType, Action onComplete, MessageAction onFailed) {
  if (!CanRequestAdvert(adType)) return false;
  ++requestCount_;
  auto pending = std::make_shared<PendingRequest>();
  pendingRequests_.push_back(pending);
  auto group = std::make_shared<OutcomeGroup>();
  // Closes the request once; false when it was already closed (by OnDeactivate).
  auto close = [this, pending, group]() {
    if (!pending->open) return false;
    pending->open = false;
    --requestCount_;
    pendingRequests_.erase(std::remove(pendingRequests_.begin(), pendingRequests_.end(), pending),
                           pendingRequests_.end());
    // Also covers the action that is running now, which works because Execute() calls its own copy
    // of the completion.
    for (const auto& member : group->members) {
      if (auto sibling = member.lock()) {
        sibling->Deactivate();
        Forget(*sibling);
      }
    }
    return true;
  };
  auto complete = MakeSafeAction<>(std::function<void()>([this, adType, close, onComplete] {
    if (!close()) return;
    // The new banner shows, unless the game hid the banner while it loaded.
    if (adType == AdType::Banner && platform_) platform_->HideAd(AdType::Banner, bannerAdvertHidden_);
    if (onComplete) onComplete();
  }));
  auto failed = MakeSafeAction<std::string>(std::function<void(const std::string&)>(
      [close, onFailed](const std::string& message) {
        if (!close()) return;
        if (onFailed) onFailed(message);
      }));
  // Filled once both actions exist. Their callbacks share the group and read its members when they
  // run, so they see both.
  group->members = {complete, failed};
  try {
    platform_->RequestAd(
        adType, [complete] { complete->Invoke(); }, [failed](const std::string& message) { failed->Invoke(message); });
  } catch (...) {
    // A back end that throws will give no outcome, so the request is taken off the count here
    // before the caller sees the exception.
    close();
    throw;
  }
  return true;
}

bool AdvertManager::HasAdvert(AdType adType) const {
  return ready_ && platform_ && platform_->IsAdOfTypeSupported(adType) && platform_->HasAdOfType(adType);
}

bool AdvertManager::RequestingAdvert(AdType adType) const {
  return ready_ && platform_ && platform_->IsAdOfTypeSupported(adType) && platform_->IsAdOfTypeRequested(adType);
}

bool AdvertManager::DisplayingAdvert(AdType adType) const {
  return ready_ && platform_ && platform_->DisplayingAdOfType(adType);
}

// Interstitials and rewarded videos block each other as well as themselves; other types, such as
// banners, never conflict.
bool AdvertManager::DisplayingConflictingAdvert(AdType adType) const {
  if (adType != AdType::Interstitial && adType != AdType::VideoReward) return false;
  return platform_ && (platform_->DisplayingAdOfType(AdType::Interstitial) ||
                       platform_->DisplayingAdOfType(AdType::VideoReward));
}

// Returns whether the back end is holding this type back at the placement. onUncapped is kept only
// when the answer is true; when it is false, or the manager is not ready, the callback is never
// called.
bool AdvertManager::AdvertCapped(AdType adType, const std::string& placement, Action onUncapped) {
  if (!ready_ || !platform_) return false;
  std::shared_ptr<SafeAction<>> uncapped;
  IAdvertPlatform::Action handed;
  if (onUncapped) {
    uncapped = MakeSafeAction<>(std::function<void()>([onUncapped] { onUncapped(); }));
    handed = [uncapped] { uncapped->Invoke(); };
  }
  const bool capped = platform_->IsAdOfTypeCapped(adType, placement, std::move(handed));
  // Not capped: the back end keeps nothing, so nothing can ever invoke it.
  if (!capped && uncapped) {
    uncapped->Deactivate();
    Forget(*uncapped);
  }
  return capped;
}

bool AdvertManager::DisplayAdvert(AdType adType, Action completeAction, Action cancelledAction,
                                  MessageAction failedAction, RewardAction rewardGiven, const std::string& placement) {
  if (!HasAdvert(adType) || DisplayingConflictingAdvert(adType)) return false;
  auto group = std::make_shared<OutcomeGroup>();
  // Run first by the three final outcomes, so that whichever comes first silences the rest before
  // any game code is called.
  auto release = [this, group] {
    for (const auto& member : group->members) {
      if (auto sibling = member.lock()) {
        sibling->Deactivate();
        Forget(*sibling);
      }
    }
    group->members.clear();
  };
  auto watched = MakeSafeAction<>(std::function<void()>([this, adType, completeAction, release] {
    release();
    if (adType == AdType::VideoReward) {
      // The count and the completion time are saved before completeAction runs, so a callback that
      // reads them sees this video included.
      ++CurrentTrackingWindow().RewardedCount;
      StoreTrackingWindows();
      SaveGameManager().SetDouble(RewardedVideoCompleteKey, RealEpochSeconds());
    }
    if (completeAction) completeAction();
    AdvertHasCompleted(adType);
  }));
  auto cancelled = MakeSafeAction<>(std::function<void()>([cancelledAction, release] {
    release();
    if (cancelledAction) cancelledAction();
  }));
  auto error = MakeSafeAction<std::string>(std::function<void(const std::string&)>(
      [failedAction, release](const std::string& message) {
        release();
        if (failedAction) failedAction(message);
      }));
  // Does not release the group, because a reward is not the end of the display and the final
  // outcome must still get through. It is a member itself, so a reward arriving after that outcome
  // is dropped.
  auto reward = MakeSafeAction<std::string, double>(std::function<void(const std::string&, const double&)>(
      [rewardGiven](const std::string& name, const double& amount) {
        if (rewardGiven) rewardGiven(name, amount);
      }));
  group->members = {watched, cancelled, error, reward};
  platform_->DisplayAd(
      adType, [watched] { watched->Invoke(); }, [cancelled] { cancelled->Invoke(); },
      [error](const std::string& message) { error->Invoke(message); },
      [reward](const std::string& name, double amount) { reward->Invoke(name, amount); }, placement);
  return true;
}

void AdvertManager::HideBannerAdvert(bool hide) {
  // An unchanged state returns here, so BannerAdvertHasToggled reports real changes, with true
  // meaning visible.
  if (!ready_ || !platform_ || hide == bannerAdvertHidden_) return;
  // Refused harmlessly if a banner is already requested, loaded, showing or hidden, so showing it
  // again does not load a second one.
  if (!hide) RequestAdvert(AdType::Banner);
  if (platform_->DisplayingAdOfType(AdType::Banner)) platform_->HideAd(AdType::Banner, hide);
  bannerAdvertHidden_ = hide;
  BannerAdvertHasToggled(!hide);
}

void AdvertManager::SetBannerPosition(online::BannerPosition bannerPosition) {
  if (ready_ && platform_) platform_->SetBannerPosition(bannerPosition);
}

// ---- tracking windows ----

std::vector<AdvertManager::TrackingWindow>& AdvertManager::TrackingWindows() {
  // Loads the saved windows once and then works on the cached list. Callers change that list
  // through the reference, but nothing reaches the save game until StoreTrackingWindows().
  if (cachedTrackingWindowList_) return *cachedTrackingWindowList_;
  cachedTrackingWindowList_.emplace();
  const std::string text = SaveGameManager().GetString(TrackingWindowListKey, "[]");
  // With exceptions turned off, malformed text gives a discarded value, which is not an array and
  // so takes the unreadable path below.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  bool readable = parsed.is_array();
  if (readable) {
    for (const auto& entry : parsed) {
      // Entries must have exactly these two keys with 32-bit whole numbers. One bad entry discards
      // the whole list, including those already read.
      if (!entry.is_object() || entry.size() != 2 || !entry.contains("eh") || !entry.contains("rc") ||
          !FitsInt32(entry["eh"]) || !FitsInt32(entry["rc"])) {
        readable = false;
        break;
      }
      TrackingWindow window(entry["eh"].get<std::int32_t>());
      window.RewardedCount = entry["rc"].get<std::int32_t>();
      cachedTrackingWindowList_->push_back(window);
    }
  }
  if (!readable) {
    cachedTrackingWindowList_->clear();
    platform::Logger::Get().Log(platform::LogType::Warning, framework::DebugLogging::GetLogCategory(*this),
                                "The stored rewarded-video windows are unreadable and start again empty", this);
  }
  return *cachedTrackingWindowList_;
}

// Keeps the newest window at the front, adding one when the hour has changed. The reference is
// good only until the list next changes, so use it before calling StoreTrackingWindows().
AdvertManager::TrackingWindow& AdvertManager::CurrentTrackingWindow() {
  auto& windows = TrackingWindows();
  const std::int32_t hour = EpochHour();
  if (windows.empty() || windows.front().EpochHour != hour) windows.insert(windows.begin(), TrackingWindow(hour));
  return windows.front();
}

void AdvertManager::StoreTrackingWindows() {
  auto& windows = TrackingWindows();
  const std::int32_t expiryHour = EpochHour() - HoursInWeek;
  // Relies on the newest-first order: everything from the first expired window onwards is erased.
  // With an expiry hour of 832, a window of hour 833 stays and one of hour 832 goes.
  auto expired = std::find_if(windows.begin(), windows.end(),
                              [expiryHour](const TrackingWindow& window) { return window.EpochHour <= expiryHour; });
  windows.erase(expired, windows.end());
  // Must stay in the shape that TrackingWindows() accepts, for example [{"eh":833,"rc":2}]. A
  // length above 1 means an entry already follows the bracket, so a comma is needed.
  std::string text = "[";
  for (const auto& window : windows) {
    if (text.size() > 1) text += ",";
    text += "{\"eh\":" + std::to_string(window.EpochHour) + ",\"rc\":" + std::to_string(window.RewardedCount) + "}";
  }
  text += "]";
  SaveGameManager().SetString(TrackingWindowListKey, text);
}

// Adds to the count but leaves the completion time alone, so TimeSinceVideoRewardComplete() is
// unaffected.
void AdvertManager::TrackDebugAdvert(AdType adType) {
  if (adType != AdType::VideoReward) return;
  ++CurrentTrackingWindow().RewardedCount;
  StoreTrackingWindows();
}

std::map<std::int32_t, std::int32_t> AdvertManager::DailyVideoRewardCount() {
  std::map<std::int32_t, std::int32_t> days;
  const std::int32_t hour = EpochHour();
  // Days are counted back from the current hour, not by calendar date. With HoursInDay at 24 and
  // the current hour 100, a window of hour 77 falls in day 0 and one of hour 76 in day 1. Days
  // without a window have no entry.
  for (const auto& window : TrackingWindows()) days[(hour - window.EpochHour) / HoursInDay] += window.RewardedCount;
  return days;
}

std::int32_t AdvertManager::CurrentHourRewardedCount() {
  const auto& windows = TrackingWindows();
  // A front window from an earlier hour counts as 0, and unlike CurrentTrackingWindow() no new
  // window is added just for reading.
  return !windows.empty() && windows.front().EpochHour == EpochHour() ? windows.front().RewardedCount : 0;
}

double AdvertManager::TimeSinceVideoRewardComplete() {
  // If no completion has been saved, the start value is 0 and the result is the full
  // RealEpochSeconds().
  return RealEpochSeconds() - SaveGameManager().GetDouble(RewardedVideoCompleteKey, 0);
}

// ---- advertising identifier ----

AdvertManager::IdentifierToken AdvertManager::RegisterIdentifierReadyAction(Action action) {
  if (!action) return {};
  // Runs now if the identifier is known, and stays subscribed all the same, because each Refresh()
  // announces again. The returned token is what ends the subscription.
  if (identifierReady_) action();
  IdentifierToken token(std::move(action));
  identifierReadyAction_.Add(token);
  return token;
}

void AdvertManager::UnregisterIdentifierReadyAction(const IdentifierToken& token) {
  identifierReadyAction_.Remove(token);
}

void AdvertManager::RunIdentifierSubscribers() { identifierReadyAction_(); }

void AdvertManager::Refresh() {
  identifierReady_ = false;
  // Numbers the request so that a late reply can be told apart: if request 2 has started when the
  // reply to request 1 arrives, 1 no longer matches and the reply is ignored.
  const std::uint64_t request = ++identifierRequest_;
  platform::Engine* engine = platform::Engine::TryCurrent();
  bool supported = false;
  if (engine != nullptr) {
    // self_ belongs to the manager, so this weak pointer expires with it and a reply arriving
    // afterwards touches nothing.
    std::weak_ptr<AdvertManager*> self = self_;
    supported = engine->Device().AdvertisingId().RequestAdvertisingIdentifierAsync(
        [self, request](const std::string& identifier, bool trackingEnabled, const std::string& /*error*/) {
          auto alive = self.lock();
          if (!alive || (*alive)->identifierRequest_ != request) return;
          AdvertManager& manager = **alive;
          manager.identifier_ = identifier;
          manager.trackingEnabled_ = trackingEnabled;
          manager.identifierReady_ = true;
          manager.RunIdentifierSubscribers();
        });
  }
  identifierSupported_ = supported;
  if (!supported) {
    // Without support no reply will come, so subscribers are told at once, with an empty
    // identifier and tracking off, rather than left waiting.
    trackingEnabled_ = false;
    identifier_.clear();
    identifierReady_ = true;
    RunIdentifierSubscribers();
  }
}

}  // namespace tv::online
