/*
 * Drives the mediation SDK for one advert manager and keeps the books that tie its events to the
 * calls that caused them. A request enters RequestMap, moves to LoadedSet when the SDK reports a
 * load, and leaves it for DisplayMap when the advert is shown; the closing or error event then
 * removes that record and runs its callback. UnloadedSet marks a loaded rewarded video that the
 * SDK has withdrawn. Initialise must succeed first, because it subscribes to the SDK events and
 * supplies the manager that runs the next-frame routines. Banners skip DisplayMap: a loaded banner
 * counts as displayed.
 */
#include "online/adverts/mediation_advert_platform.hpp"

#include <utility>

#include "online/adverts/advert_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::online {

TV_TYPE(MediationAdvertPlatform, void, "Tarvolin", TV_INTERFACES(framework::IDebugLogType))
TV_TYPE_END

namespace {

template <class TEvent, class F>
void Subscribe(TEvent& event, const void* key, F&& handler) {
  event.Add(typename TEvent::DelegateType(key, std::forward<F>(handler)));
}

// Builds a delegate with the same key and an empty handler, so the removal relies on the key and
// not on the function. The key must therefore be the one given to Subscribe.
template <class TEvent>
void Unsubscribe(TEvent& event, const void* key) {
  event.Remove(typename TEvent::DelegateType(key, [](auto&&...) {}));
}

std::string PositionText(int value) { return "Banner position: " + std::to_string(value) + ": is not yet implemented"; }

bool IsKnownType(AdType adType) {
  return adType == AdType::Interstitial || adType == AdType::OfferWall || adType == AdType::VideoReward ||
         adType == AdType::Banner;
}

}  // namespace

// ---- action records ----

void PlatformAction::CallAction(const std::function<void()>& action, const char* methodName) {
  (void)methodName;
  if (!action) return;
  try {
    action();
  } catch (...) {
    // One failing callback must not break the SDK's event delivery.
  }
}

void PlatformAction::CallErrorAction(const std::function<void(const std::string&)>& action, const std::string& error,
                                     const char* methodName) {
  (void)methodName;
  if (!action) return;
  try {
    action(error);
  } catch (...) {
  }
}

// An interstitial has RewardRequired false and ends as watched. A rewarded video closed before
// CallRewardGiven ran ends as cancelled.
void PlatformDisplayAction::CallComplete() const {
  if (!RewardRequired || rewardValid) {
    CallAction(Watched, "CallWatched");
  } else {
    CallAction(Cancelled, "CallCancelled");
  }
}

void PlatformDisplayAction::CallRewardGiven(const std::string& name, double value) {
  // Set before the callback is looked at, so a display without a reward callback, or with one that
  // throws, still ends as watched.
  rewardValid = true;
  if (!RewardGiven) return;
  try {
    RewardGiven(name, value);
  } catch (...) {
  }
}

// An entry without a CheckCap counts as uncapped. The answer stays true even when Complete throws,
// because CallAction swallows it, so OnFrame drops the entry and Complete is not run again.
bool UncappedAction::Check() const {
  if (CheckCap && CheckCap()) return false;
  CallAction(Complete, "Check");
  return true;
}

// ---- the platform ----

MediationAdvertPlatform::MediationAdvertPlatform(platform::AdsSdk& sdk) : sdk_(sdk) {}

// The SDK handlers capture this, so they have to be gone before the members are destroyed.
MediationAdvertPlatform::~MediationAdvertPlatform() { UnsubscribeSdkEvents(); }

// Reports the same outcome twice, through onInitialised and as the return value. An empty key
// never reaches the SDK and gives false, as does a refused start; both leave initialised_ false,
// so another attempt is allowed. A call after a successful start throws.
bool MediationAdvertPlatform::Initialise(AdvertManager* advertManager, const std::string& appKey,
                                         const std::string& securityToken, const std::string& bannerId,
                                         const std::string& interstitialId, const std::string& rewardedId,
                                         FlagAction onInitialised) {
  (void)securityToken;
  (void)bannerId;
  (void)interstitialId;
  (void)rewardedId;
  if (initialised_) throw InvalidOperationException("Initialise: Already initialised");
  if (!appKey.empty()) {
    manager_ = advertManager;
    // A start the SDK refuses leaves the platform uninitialised.
    if (sdk_.Init(appKey)) {
      sdk_.SetNetworkTracking(true);
      SubscribeSdkEvents();
      initialised_ = true;
    }
  }
  if (onInitialised) onInitialised(initialised_);
  return initialised_;
}

void MediationAdvertPlatform::SubscribeSdkEvents() {
  // Keeps a second call from adding every handler twice, which would deliver each SDK event two
  // times.
  if (subscribed_) return;
  subscribed_ = true;
  // One key, the platform's own address, serves all events, so UnsubscribeSdkEvents can remove the
  // handlers without storing the delegates.
  const void* key = this;
  Subscribe(sdk_.BannerLoaded, key, [this] { CallRequestComplete(AdType::Banner); });
  Subscribe(sdk_.BannerLoadFailed, key,
            [this](const platform::AdsError& error) { CallRequestFailed(AdType::Banner, error.description); });
  Subscribe(sdk_.BannerClicked, key, [this] { clickedEvent_(AdType::Banner, std::string()); });
  Subscribe(sdk_.InterstitialReady, key, [this] { CallRequestComplete(AdType::Interstitial); });
  Subscribe(sdk_.InterstitialLoadFailed, key,
            [this](const platform::AdsError& error) { CallRequestFailed(AdType::Interstitial, error.description); });
  Subscribe(sdk_.InterstitialShowFailed, key,
            [this](const platform::AdsError& error) { CallDisplayError(AdType::Interstitial, error.description); });
  Subscribe(sdk_.InterstitialClicked, key, [this] { clickedEvent_(AdType::Interstitial, std::string()); });
  Subscribe(sdk_.InterstitialClosed, key, [this] { CallDisplayComplete(AdType::Interstitial); });
  // The close is not answered at once: a reward event that arrives after it but before the next
  // frame still finds the record in DisplayMap and turns the outcome from cancelled into watched.
  // The interstitial above needs no reward and completes directly.
  Subscribe(sdk_.RewardedClosed, key,
            [this] { StartOnManager(CompleteDisplayNextFrame(AdType::VideoReward)); });
  Subscribe(sdk_.RewardedAvailabilityChanged, key, [this](bool available) { OnRewardedAvailabilityChanged(available); });
  Subscribe(sdk_.Rewarded, key, [this](const platform::AdsPlacement& placement) {
    CallDisplayReward(placement.rewardName, static_cast<double>(placement.rewardAmount));
  });
  Subscribe(sdk_.RewardedShowFailed, key,
            [this](const platform::AdsError& error) { CallDisplayError(AdType::VideoReward, error.description); });
  Subscribe(sdk_.RewardedClicked, key, [this](const platform::AdsPlacement& placement) {
    clickedEvent_(AdType::VideoReward, placement.placementName);
  });
}

// Must list the same events as SubscribeSdkEvents; a handler added there and left out here would
// outlive the platform with a dangling this.
void MediationAdvertPlatform::UnsubscribeSdkEvents() {
  if (!subscribed_) return;
  subscribed_ = false;
  const void* key = this;
  Unsubscribe(sdk_.BannerLoaded, key);
  Unsubscribe(sdk_.BannerLoadFailed, key);
  Unsubscribe(sdk_.BannerClicked, key);
  Unsubscribe(sdk_.InterstitialReady, key);
  Unsubscribe(sdk_.InterstitialLoadFailed, key);
  Unsubscribe(sdk_.InterstitialShowFailed, key);
  Unsubscribe(sdk_.InterstitialClicked, key);
  Unsubscribe(sdk_.InterstitialClosed, key);
  Unsubscribe(sdk_.RewardedClosed, key);
  Unsubscribe(sdk_.RewardedAvailabilityChanged, key);
  Unsubscribe(sdk_.Rewarded, key);
  Unsubscribe(sdk_.RewardedShowFailed, key);
  Unsubscribe(sdk_.RewardedClicked, key);
}

// Without a manager the routine is dropped and handle is left untouched. The optional handle lets
// the caller stop the routine later, as ReloadBanner does.
void MediationAdvertPlatform::StartOnManager(platform::StepRoutine routine, platform::RoutineHandle* handle) {
  if (manager_ == nullptr) return;
  platform::RoutineHandle started = manager_->StartRoutine(std::move(routine));
  if (handle != nullptr) *handle = started;
}

// If an availability event answers the request during the wait, CallRequestComplete finds no
// record on the next frame and does nothing, so the caller is answered once.
platform::StepRoutine MediationAdvertPlatform::CompleteRequestNextFrame(AdType adType) {
  co_yield platform::NextFrame{};
  CallRequestComplete(adType);
}

platform::StepRoutine MediationAdvertPlatform::CompleteDisplayNextFrame(AdType adType) {
  co_yield platform::NextFrame{};
  CallDisplayComplete(adType);
}

platform::StepRoutine MediationAdvertPlatform::ReloadBannerNextFrame() {
  co_yield platform::NextFrame{};
  // Cleared before loading, so that a later ReloadBanner does not try to stop a routine that has
  // already done its work.
  bannerReloadRoutine_ = {};
  LoadBanner();
}

void MediationAdvertPlatform::SetGdprConsentGiven(bool value) {
  gdprConsentGiven_ = value;
  sdk_.SetConsent(value);
}

void MediationAdvertPlatform::SetCcpaDoNotSell(bool value) {
  ccpaDoNotSell_ = value;
  sdk_.SetMetaData("do_not_sell", value ? "true" : "false");
}

// Polls the caps, since each waiting entry carries its own query. Check runs the callback and
// answers true once the cap has lifted, and that answer removes the entry.
void MediationAdvertPlatform::OnFrame() {
  if (UncappedActionList.empty()) return;
  std::erase_if(UncappedActionList, [](const UncappedAction& action) { return action.Check(); });
}

void MediationAdvertPlatform::OnPauseChanged(bool paused) { sdk_.OnPause(paused); }

void MediationAdvertPlatform::SetUserId(const std::string& userId) { sdk_.SetUserId(userId); }

void MediationAdvertPlatform::SetSegment(bool paying, double value, const std::string& customSegment) {
  sdk_.SetSegment(platform::AdsSegment{paying ? 1 : 0, value, customSegment});
}

// Asks the user nothing: completion is reported at once, inside the call.
void MediationAdvertPlatform::RequestGdprConsent(Action onComplete) {
  if (onComplete) onComplete();
}

void MediationAdvertPlatform::AddTestDevice(AdTestDeviceType type, const std::string& deviceId) {
  (void)type;
  (void)deviceId;
}

bool MediationAdvertPlatform::IsAdOfTypeSupported(AdType adType) const {
  return adType == AdType::Interstitial || adType == AdType::VideoReward || adType == AdType::Banner;
}

// Both sets matter: a rewarded video that was loaded and then withdrawn stays in LoadedSet but is
// also in UnloadedSet, so it does not count as held and may be requested again.
bool MediationAdvertPlatform::HasAdOfType(AdType adType) const {
  return LoadedSet.count(adType) > 0 && UnloadedSet.count(adType) == 0;
}

bool MediationAdvertPlatform::DisplayingAdOfType(AdType adType) const {
  // A banner appears without a DisplayAd call, so being loaded stands for being displayed.
  if (adType == AdType::Banner) return HasAdOfType(AdType::Banner);
  return DisplayMap.count(adType) > 0;
}

// Answers the current cap and, when capped, keeps uncappedAction for OnFrame. In editor mode or
// with an empty placement the answer is false and the action is discarded without being run. An
// advert type without a placement query, such as OfferWall, throws once those two cases are ruled
// out.
bool MediationAdvertPlatform::IsAdOfTypeCapped(AdType adType, const std::string& placement, Action uncappedAction) {
  const platform::Engine* engine = platform::Engine::TryCurrent();
  if ((engine != nullptr && engine->config().editorMode) || placement.empty()) return false;
  // The same query gives the answer now and is polled later, so it holds its own copy of
  // placement; the caller's reference may be gone by then.
  std::function<bool()> query;
  switch (adType) {
    case AdType::Interstitial:
      query = [this, placement] { return sdk_.IsInterstitialPlacementCapped(placement); };
      break;
    case AdType::VideoReward:
      query = [this, placement] { return sdk_.IsRewardedPlacementCapped(placement); };
      break;
    case AdType::Banner:
      query = [this, placement] { return sdk_.IsBannerPlacementCapped(placement); };
      break;
    default:
      throw NotImplementedException();
  }
  if (!query()) return false;
  if (uncappedAction) UncappedActionList.emplace_back(std::move(uncappedAction), std::move(query));
  return true;
}

void MediationAdvertPlatform::LoadBanner() {
  sdk_.LoadBanner(StandardBannerSize, bannerPosition_,
                  bannerPlacement_.empty() ? std::string(DefaultBannerPlacement) : bannerPlacement_);
}

// Throws before anything is recorded when the type is unsupported, already requested, held or on
// display, so a refused call runs neither callback. A withdrawn rewarded video passes the held
// check.
void MediationAdvertPlatform::RequestAd(AdType adType, Action complete, MessageAction failed) {
  const std::string prefix = "Advert of type: " + ToString(adType);
  if (!IsKnownType(adType) || adType == AdType::OfferWall) throw InvalidOperationException(prefix + ": is not supported");
  if (RequestMap.count(adType) > 0) throw InvalidOperationException(prefix + ": is already being requested");
  if (HasAdOfType(adType)) throw InvalidOperationException(prefix + ": has already been loaded");
  if (DisplayingAdOfType(adType)) throw InvalidOperationException(prefix + ": is already being displayed");
  // Recorded before the SDK is called, so an answer raised from inside the load call already finds
  // its request.
  RequestMap.insert_or_assign(adType, PlatformRequestAction(std::move(complete), std::move(failed)));
  switch (adType) {
    case AdType::Interstitial:
      sdk_.LoadInterstitial();
      break;
    case AdType::Banner:
      LoadBanner();
      break;
    // When no video is held, nothing is sent to the SDK; the request waits until
    // OnRewardedAvailabilityChanged reports one.
    case AdType::VideoReward:
      // Already held: still answered on a later frame, never inside the request.
      if (sdk_.IsRewardedAvailable()) StartOnManager(CompleteRequestNextFrame(AdType::VideoReward));
      break;
    default:
      RequestMap.erase(adType);
      throw NotImplementedException("Advert type: " + ToString(adType) + ": is not yet implemented");
  }
}

bool MediationAdvertPlatform::CallRequestComplete(AdType adType) {
  auto it = RequestMap.find(adType);
  if (it == RequestMap.end()) return false;
  // The record leaves the map before the callback runs, so the callback sees the request as
  // finished and the loaded state already in place.
  PlatformRequestAction action = std::move(it->second);
  RequestMap.erase(it);
  LoadedSet.insert(adType);
  // A fresh load replaces whatever the SDK withdrew before.
  UnloadedSet.erase(adType);
  action.CallComplete();
  availabilityEvent_(adType, true);
  return true;
}

// With the record erased first, the failure callback may request the same type again without
// meeting the "already being requested" exception. An SDK failure with no waiting request is
// ignored.
void MediationAdvertPlatform::CallRequestFailed(AdType adType, const std::string& message) {
  auto it = RequestMap.find(adType);
  if (it == RequestMap.end()) return;
  PlatformRequestAction action = std::move(it->second);
  RequestMap.erase(it);
  action.CallFailed(message);
}

void MediationAdvertPlatform::DisplayAd(AdType adType, Action adFullyWatched, Action userCancelled,
                                        MessageAction completionError, RewardAction rewardGiven,
                                        const std::string& placement) {
  if (adType == AdType::Banner)
    throw InvalidOperationException("DisplayAd should not be called for banners as they are automatically displayed");
  if (DisplayingAdOfType(adType))
    throw InvalidOperationException("Ad of type: " + ToString(adType) + ": is already being displayed");
  if (UnloadedSet.count(adType) > 0)
    throw InvalidOperationException("Ad of type: " + ToString(adType) + ": has been unloaded");
  // The erase is both test and consumption: one load pays for one display, and the next display
  // needs a new request.
  if (LoadedSet.erase(adType) == 0)
    throw InvalidOperationException("Ad type of: " + ToString(adType) + ": has not been loaded");
  if (adType != AdType::Interstitial && adType != AdType::VideoReward)
    throw NotImplementedException("Advert of type: " + ToString(adType) + ": is not yet implemented");
  // Raised once the advert is used up and before the SDK shows it, so listeners learn that this
  // type can no longer be displayed.
  availabilityEvent_(adType, false);
  PlatformDisplayAction action;
  action.Watched = std::move(adFullyWatched);
  action.Cancelled = std::move(userCancelled);
  action.Error = std::move(completionError);
  action.RewardGiven = std::move(rewardGiven);
  action.RewardRequired = adType == AdType::VideoReward;
  // Stored before the show call, so that a failure or close raised from inside it finds its
  // callbacks.
  DisplayMap.insert_or_assign(adType, std::move(action));
  if (adType == AdType::Interstitial) {
    sdk_.ShowInterstitial(placement.empty() ? std::string(DefaultInterstialPlacement) : placement);
  } else {
    sdk_.ShowRewarded(placement.empty() ? std::string(DefaultVideoRewardPlacement) : placement);
  }
}

// Whichever of completion and error comes first takes the record, and the other finds none. A show
// error during the one-frame wait after a close therefore leaves the delayed completion with
// nothing to do.
void MediationAdvertPlatform::CallDisplayComplete(AdType adType) {
  auto it = DisplayMap.find(adType);
  if (it == DisplayMap.end()) return;
  PlatformDisplayAction action = std::move(it->second);
  DisplayMap.erase(it);
  action.CallComplete();
}

void MediationAdvertPlatform::CallDisplayError(AdType adType, const std::string& message) {
  auto it = DisplayMap.find(adType);
  if (it == DisplayMap.end()) return;
  PlatformDisplayAction action = std::move(it->second);
  DisplayMap.erase(it);
  action.CallError(message);
}

// Leaves the record in DisplayMap, because the reward comes before the outcome; the close that
// follows reads rewardValid from it.
void MediationAdvertPlatform::CallDisplayReward(const std::string& name, double amount) {
  auto it = DisplayMap.find(AdType::VideoReward);
  if (it == DisplayMap.end()) return;
  it->second.CallRewardGiven(name, amount);
}

void MediationAdvertPlatform::OnRewardedAvailabilityChanged(bool available) {
  // Runs first so that a waiting request puts the type in LoadedSet before the check below. With
  // no request waiting, true merely lifts an earlier withdrawal, and a video that was never
  // requested stays out of LoadedSet.
  if (available) CallRequestComplete(AdType::VideoReward);
  if (LoadedSet.count(AdType::VideoReward) > 0) {
    if (available) {
      UnloadedSet.erase(AdType::VideoReward);
    } else {
      UnloadedSet.insert(AdType::VideoReward);
    }
  }
  // Raised even when CallRequestComplete has just reported the same availability, so listeners may
  // get true twice for one load.
  availabilityEvent_(AdType::VideoReward, available);
}

// Calls the SDK on a change of state only: hiding twice in a row sends one HideBanner. Any type
// but the banner throws.
void MediationAdvertPlatform::HideAd(AdType adType, bool hidden) {
  if (adType != AdType::Banner) throw InvalidOperationException("Cannot hide advert of type: " + ToString(adType));
  if (hidden && !bannerHidden_) {
    sdk_.HideBanner();
  } else if (!hidden && bannerHidden_) {
    sdk_.DisplayBanner();
  }
  bannerHidden_ = hidden;
}

void MediationAdvertPlatform::CloseAd(AdType adType) {
  if (adType != AdType::Banner) throw InvalidOperationException();
  sdk_.DestroyBanner();
}

// Gives the SDK's position, not the one asked for: after SetBannerPosition(TopLeft) it answers
// Top.
online::BannerPosition MediationAdvertPlatform::BannerPosition() const {
  switch (bannerPosition_) {
    case platform::AdsBannerPosition::Top: return online::BannerPosition::Top;
    case platform::AdsBannerPosition::Bottom: return online::BannerPosition::Bottom;
  }
  throw NotImplementedException(PositionText(static_cast<int>(bannerPosition_)));
}

// The SDK side has two positions, so corners fall back to their edge and Center to the bottom.
// Going from TopLeft to TopRight maps to Top both times and reloads nothing.
void MediationAdvertPlatform::SetBannerPosition(online::BannerPosition position) {
  platform::AdsBannerPosition mapped;
  switch (position) {
    case online::BannerPosition::Bottom:
    case online::BannerPosition::BottomLeft:
    case online::BannerPosition::BottomRight:
    case online::BannerPosition::Center:
      mapped = platform::AdsBannerPosition::Bottom;
      break;
    case online::BannerPosition::Top:
    case online::BannerPosition::TopLeft:
    case online::BannerPosition::TopRight:
      mapped = platform::AdsBannerPosition::Top;
      break;
    default:
      throw NotImplementedException(PositionText(static_cast<int>(position)));
  }
  if (mapped == bannerPosition_) return;
  bannerPosition_ = mapped;
  ReloadBanner();
}

void MediationAdvertPlatform::SetBannerPlacement(const std::string& placement) {
  if (placement == bannerPlacement_) return;
  bannerPlacement_ = placement;
  ReloadBanner();
}

// Applies a new position or placement to a banner that is already loaded; otherwise the next
// LoadBanner picks up the stored values. The banner stays in LoadedSet meanwhile, and its repeated
// load event finds no request and reports nothing.
void MediationAdvertPlatform::ReloadBanner() {
  if (!HasAdOfType(AdType::Banner)) return;
  sdk_.DestroyBanner();
  // Two changes within one frame, such as position and then placement, would otherwise load the
  // banner twice; stopping the first routine leaves one load with both new values.
  if (bannerReloadRoutine_ && manager_ != nullptr) manager_->StopRoutine(bannerReloadRoutine_);
  bannerReloadRoutine_ = {};
  StartOnManager(ReloadBannerNextFrame(), &bannerReloadRoutine_);
}

}  // namespace tv::online
