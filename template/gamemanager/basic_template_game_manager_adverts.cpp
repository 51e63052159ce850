// The advert policy of the basic tier: when adverts are requested, whether one
// may be shown, and how a shown advert takes over the game (busy panel, muted
// listener, analytics, a replacement request shortly after).
#include <cmath>
#include <utility>

#include "online/adverts/advert_manager.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/gamemanager/basic_template_game_manager.hpp"

namespace tv::tmpl {

namespace {

// The types DebugAdvertAvailabilityStep polls, in the order in which it announces their changes. A
// type left out of this list would never have its simulated availability announced, even after
// being requested.
constexpr online::AdType kAdTypes[] = {online::AdType::Interstitial, online::AdType::OfferWall,
                                       online::AdType::VideoReward, online::AdType::Banner};

const char* AdTypeName(online::AdType type) {
  switch (type) {
    case online::AdType::Interstitial: return "Interstitial";
    case online::AdType::OfferWall: return "OfferWall";
    case online::AdType::VideoReward: return "VideoReward";
    case online::AdType::Banner: return "Banner";
  }
  return "";
}

}  // namespace

// ---- blocking and availability ----

bool BasicTemplateGameManager::BypassRewardedVideos() const { return RewardedVideosBypassed(); }

// Disabling adverts overrides everything else. No-ads mode blocks interstitials and banners but
// leaves rewarded videos and the offer wall. A bypassed rewarded video counts as blocked, which
// stops its requests; ShowVideoReward therefore has to test the bypass before it asks here.
bool BasicTemplateGameManager::IsAdvertBlocked(AdType type) const {
  if (AdvertsDisabled()) return true;
  switch (type) {
    case AdType::Interstitial: return NoAdsMode() || !InterstitialsEnabled();
    case AdType::VideoReward: return BypassRewardedVideos() || !RewardedVideosEnabled();
    case AdType::Banner: return NoAdsMode() || !BannersEnabled();
    case AdType::OfferWall: return false;
  }
  return false;
}

// Asks the advert manager even while simulated adverts are on; CanShowAdvert is the check that
// follows the simulation.
bool BasicTemplateGameManager::HasAdvert(AdType type) const {
  online::AdvertManager* adverts = AdvertManager();
  return adverts != nullptr && adverts->HasAdvert(type);
}

bool BasicTemplateGameManager::DebugAdvertShowing() const { return debugAdvertRoutine_.IsRunning(); }

bool BasicTemplateGameManager::CanShowAdvert(AdType type) {
  if (!showDebugAdverts_) {
    online::AdvertManager* adverts = AdvertManager();
    return adverts != nullptr && adverts->HasAdvert(type) && !adverts->DisplayingConflictingAdvert(type);
  }
  // One simulated advert makes every type unavailable, the banner included, until its routine
  // clears the handle.
  if (DebugAdvertShowing()) return false;
  const float now = RealTime();
  // The banner has its own rule, without the blackout: requested at 12 s, it becomes available
  // just after 27 s and stays so, except while another simulated advert is on screen.
  if (type == AdType::Banner) {
    return debugAdvertRequestedSet_.contains(AdType::Banner) && now - debugBannerRequestTime_ > DebugBannerDelay;
  }
  // The lookup inserts 0 for a type that was never shown, so the first 25 s after start-up count
  // as unavailable too. An advert that ended at 95 s is back just after 125 s: its 25 s run out at
  // 120 s, where a new 30 s cycle opens with a 5 s blackout.
  return now - debugAdvertShownTimeMap_[type] > DebugAdvertUnavailableTime &&
         std::fmod(now, DebugAdvertCycle) > DebugAdvertBlackout;
}

bool BasicTemplateGameManager::IsAdvertCapped(AdType type, const std::string& placement,
                                              UncappedAction onUncapped) {
  // Without an advert manager nothing is capped, and onUncapped is dropped uncalled. Caps from the
  // manager also apply to simulated adverts when asked through CanShowInterstitial or
  // CanShowVideoReward.
  online::AdvertManager* adverts = AdvertManager();
  return adverts != nullptr && adverts->AdvertCapped(type, placement, std::move(onUncapped));
}

bool BasicTemplateGameManager::CanShowInterstitial(AdvertServedReason reason) {
  (void)reason;
  return CanShowAdvert(AdType::Interstitial) && !IsAdvertCapped(AdType::Interstitial, {}, nullptr);
}

bool BasicTemplateGameManager::CanShowVideoReward(const std::string& placement) {
  // True with no advert loaded, because ShowVideoReward then completes without showing one.
  if (BypassRewardedVideos()) return true;
  return CanShowAdvert(AdType::VideoReward) && !IsAdvertCapped(AdType::VideoReward, placement, nullptr);
}

// ---- requests ----

bool BasicTemplateGameManager::AllowRequestAdvert(AdType type) const {
  (void)type;
  // RequestAdvert stops on this answer, for real and simulated adverts alike, so a derived class
  // has to override it before any type is requested. Without that, the simulated banner never
  // becomes available either.
  return false;
}

void BasicTemplateGameManager::Tick() {
  BaseTemplateGameManager::Tick();
  // Unscaled time keeps the requests going while the game's time scale is zero.
  advertRequestTimer_ += platform::Time::UnscaledDeltaTime();
  if (advertRequestTimer_ >= AdvertRequestInterval) {
    RequestAdverts();
    // Restarts from zero instead of keeping the overshoot: a timer at 10.3 goes back to 0, and one
    // very long frame causes a single round of requests, not several.
    advertRequestTimer_ = 0;
  }
  if (showDebugAdverts_) DebugAdvertAvailabilityStep();
}

// Turns the polled CanShowAdvert into change events, standing in for the advert manager's own
// availability callback. Types that were never requested are skipped, as a real one would not load
// unasked.
void BasicTemplateGameManager::DebugAdvertAvailabilityStep() {
  for (AdType type : kAdTypes) {
    if (!debugAdvertRequestedSet_.contains(type)) continue;
    const bool available = CanShowAdvert(type);
    // The ready set remembers the last announced state. Insert reports true just when the type was
    // absent, and erase returns 1 just when it was present, so a state that stays the same
    // announces nothing.
    const bool changed = available ? debugAdvertReadySet_.insert(type).second : debugAdvertReadySet_.erase(type) > 0;
    if (changed) OnAdvertManagerAdvertAvailable(type, available);
  }
}

// The offer wall has no periodic request; it has to be requested by its type.
void BasicTemplateGameManager::RequestAdverts() {
  RequestAdvert(AdType::Banner);
  RequestAdvert(AdType::VideoReward);
  RequestAdvert(AdType::Interstitial);
}

void BasicTemplateGameManager::RequestAdvert(AdType type) {
  if (IsAdvertBlocked(type) || !AllowRequestAdvert(type)) return;
  if (showDebugAdverts_) {
    // The first request alone stamps the time. Tick repeats requests every 10 s, so stamping each
    // one would restart the 15 s banner delay before it could run out.
    if (debugAdvertRequestedSet_.insert(type).second && type == AdType::Banner) debugBannerRequestTime_ = RealTime();
    return;
  }
  online::AdvertManager* adverts = AdvertManager();
  if (adverts == nullptr) return;
  std::weak_ptr<Life> life = life_;
  const bool requested = adverts->RequestAdvert(
      type,
      [life, type] {
        if (auto alive = life.lock()) alive->manager->LogAdvertLoaded(type);
      },
      [life, type](const std::string& message) {
        if (auto alive = life.lock()) alive->manager->LogAdvertRequestFailed(type, message);
      });
  // Logged when the manager reports that it took the request, so a refused repeat adds no entry.
  if (requested) LogAdvertRequested(type);
}

void BasicTemplateGameManager::RequestAdvert(AdType type, float delay) {
  // One slot serves all types: a delayed request for a video is dropped while one for an
  // interstitial is pending. The periodic round in Tick makes up for it with the types it covers.
  if (delayedRequest_.IsRunning()) return;
  delayedRequest_ = StartRoutine(DelayedRequestRoutine(type, delay));
}

bool BasicTemplateGameManager::DelayedAdvertRequestPending() const { return delayedRequest_.IsRunning(); }

platform::StepRoutine BasicTemplateGameManager::DelayedRequestRoutine(AdType type, float delay) {
  co_yield platform::WaitSeconds{delay};
  // Cleared before the request, so that DelayedAdvertRequestPending is already false while it runs
  // and a new delayed request made from there is not dropped.
  delayedRequest_ = {};
  RequestAdvert(type);
}

// ---- pacing ----

bool BasicTemplateGameManager::InterstitialApplicable() {
  // Two waits must both have passed: the block since the scene was set up and the interval since
  // the last advert. With a start at 4 s, an interval of 60 and a block of 90, the first
  // interstitial can come after 94 s; a first-session block of 180 moves that to 184 s.
  const float now = RealTime();
  const auto interval = static_cast<float>(AdvertInterval());
  auto block = static_cast<float>(AdvertBlockTime());
  if (FirstSession()) block = std::max(block, static_cast<float>(FirstSessionAdvertBlockTime()));
  // A block below 1 falls back to the interval, after the first-session value has had its say. An
  // interval below 1 turns interstitials off altogether through the return below.
  if (block < 1) block = interval;
  return interval >= 1 && block >= 1 && now - gameStartTime_ > block && now - advertShownTime_ > interval;
}

void BasicTemplateGameManager::ResetAdvertShownTime() { advertShownTime_ = RealTime(); }

// ---- showing ----

bool BasicTemplateGameManager::ShowInterstitial(AdvertServedReason reason, Action onComplete,
                                                MessageAction onFailed) {
  // Requested before the checks, so that even a refused call helps to have an advert ready for the
  // next one.
  RequestAdvert(AdType::Interstitial);
  RequestAdvert(AdType::VideoReward);
  if (IsAdvertBlocked(AdType::Interstitial) || !CanShowInterstitial(reason) || !InterstitialApplicable()) {
    return false;
  }
  std::weak_ptr<Life> life = life_;
  // Serves as both the complete and the cancelled action, so onComplete also runs when the player
  // closes the interstitial early. A failure goes to onFailed and leaves the shown time alone, so
  // it does not postpone the next interstitial.
  Action finished = [life, onComplete = std::move(onComplete)] {
    if (auto alive = life.lock()) alive->manager->ResetAdvertShownTime();
    if (onComplete) onComplete();
  };
  return DisplayAdvert(AdType::Interstitial, reason, finished, finished, std::move(onFailed), {});
}

bool BasicTemplateGameManager::ShowVideoReward(AdvertServedReason reason, Action onComplete, Action onCancelled,
                                               MessageAction onFailed, const std::string& placement) {
  RequestAdvert(AdType::Interstitial);
  RequestAdvert(AdType::VideoReward);
  // Has to come before the block check, which reports a bypassed rewarded video as blocked. No
  // shown time is recorded on this path, so a bypassed video does not delay interstitials.
  if (BypassRewardedVideos()) {
    StartRoutine(BypassRoutine(std::move(onComplete)));
    return true;
  }
  if (IsAdvertBlocked(AdType::VideoReward) || !CanShowVideoReward(placement)) return false;
  std::weak_ptr<Life> life = life_;
  // Rewarded videos write the same shown time as interstitials, so finishing or cancelling one
  // also postpones the next interstitial by the advert interval.
  Action complete = [life, onComplete = std::move(onComplete)] {
    if (auto alive = life.lock()) alive->manager->ResetAdvertShownTime();
    if (onComplete) onComplete();
  };
  Action cancelled = [life, onCancelled = std::move(onCancelled)] {
    if (auto alive = life.lock()) alive->manager->ResetAdvertShownTime();
    if (onCancelled) onCancelled();
  };
  return DisplayAdvert(AdType::VideoReward, reason, std::move(complete), std::move(cancelled), std::move(onFailed),
                       placement);
}

platform::StepRoutine BasicTemplateGameManager::BypassRoutine(Action onComplete) {
  // Waits a frame so that the caller has its true result before onComplete runs, as with an advert
  // that takes time.
  co_yield platform::NextFrame{};
  if (onComplete) onComplete();
}

bool BasicTemplateGameManager::DisplayAdvert(AdType type, AdvertServedReason reason, Action completeAction,
                                             Action cancelledAction, MessageAction failedAction,
                                             const std::string& placement) {
  // The simulated path never calls failedAction and makes no request or started/served log
  // entries; availability is checked here because no advert manager does it.
  if (showDebugAdverts_) {
    if (!CanShowAdvert(type)) return false;
    // The routine owns this token through its parameter, so the listener is silent from this call
    // until the routine disposes of it or is destroyed.
    MuteToken mute = MuteSound();
    debugAdvertRoutine_ = StartRoutine(
        DebugAdvertRoutine(type, placement, std::move(completeAction), std::move(cancelledAction), std::move(mute)));
    return true;
  }

  online::AdvertManager* adverts = AdvertManager();
  if (adverts == nullptr) return false;
  // The tokens live until the outcome arrives; the outcomes share them, so
  // whichever comes first releases both and the others find them released.
  struct Hold {
    BusyToken busy;
    MuteToken mute;
    void Release() {
      if (busy) busy->Dispose();
      if (mute) mute->Dispose();
    }
  };
  // Created empty so the callbacks can capture it before the manager has accepted the advert. The
  // tokens go in after acceptance, so a refusal neither shows the busy panel nor mutes the sound.
  auto hold = std::make_shared<Hold>();
  std::weak_ptr<Life> life = life_;

  Action complete = [life, hold, type, reason, placement, completeAction = std::move(completeAction)] {
    auto alive = life.lock();
    if (!alive) return;
    BasicTemplateGameManager& manager = *alive->manager;
    // Asks for the replacement a second later. It shares the single delayed slot, so it is dropped
    // if another delayed request is already waiting.
    manager.RequestAdvert(type, AdvertReRequestDelay);
    manager.LogAdvertServed(type, reason, AdvertServedStatus::Default, {}, placement);
    // Released before the caller's action, so that the action runs without this advert's busy
    // panel and mute and can take tokens of its own.
    hold->Release();
    if (completeAction) completeAction();
  };
  Action cancelled = [life, hold, type, reason, placement, cancelledAction = std::move(cancelledAction)] {
    auto alive = life.lock();
    if (!alive) return;
    BasicTemplateGameManager& manager = *alive->manager;
    manager.RequestAdvert(type, AdvertReRequestDelay);
    manager.LogAdvertServed(type, reason, AdvertServedStatus::Cancelled, {}, placement);
    hold->Release();
    if (cancelledAction) cancelledAction();
  };
  MessageAction failed = [life, hold, type, reason, placement,
                          failedAction = std::move(failedAction)](const std::string& error) {
    auto alive = life.lock();
    if (!alive) return;
    // A failure schedules no quick replacement, unlike the other two outcomes; the next round in
    // Tick asks again, at most about 10 s later.
    alive->manager->LogAdvertServed(type, reason, AdvertServedStatus::Error, error, placement);
    hold->Release();
    if (failedAction) failedAction(error);
  };
  // Feeds analytics alone. What the player earns is granted by completeAction, so the reward's
  // name and amount are not used.
  online::AdvertManager::RewardAction reward = [life, type, placement](const std::string& name, double amount) {
    (void)name, (void)amount;
    auto alive = life.lock();
    if (!alive || type != AdType::VideoReward) return;
    alive->manager->LogAdvertReward(placement);
  };

  if (!adverts->DisplayAdvert(type, std::move(complete), std::move(cancelled), std::move(failed), std::move(reward),
                              placement)) {
    return false;
  }
  LogAdvertStarted(type, reason, placement);
  hold->busy = SetBusy(false, std::nullopt);
  hold->mute = MuteSound();
  return true;
}

platform::StepRoutine BasicTemplateGameManager::DebugAdvertRoutine(AdType type, std::string placement,
                                                                   Action completeAction, Action cancelledAction,
                                                                   MuteToken mute) {
  BusyToken busy = SetBusy(false, std::nullopt);
  if (busyPanel_) {
    busyPanel_->SetMessage(std::string(AdTypeName(type)) + "<br><size=75%>" +
                           (placement.empty() ? std::string("default placement") : "\"" + placement + "\""));
  }
  bool cancelled = false;
  float timer = 0;
  // The key is tested before each wait, so Escape can cancel on the very first step. Once the
  // timer has reached 1.5 s the loop ends without another test, and a press in that frame still
  // counts as completed. Unscaled time lets the advert finish while the game is paused.
  while (timer < DebugAdvertDuration) {
    if (platform::Engine::Current().Device().Input().GetKey(platform::Key::Escape)) {
      cancelled = true;
      break;
    }
    co_yield platform::NextFrame{};
    timer += platform::Time::UnscaledDeltaTime();
  }
  // Needed when another busy token is alive: the panel then stays up after the release below and
  // would keep showing the advert's text.
  if (busyPanel_) busyPanel_->SetMessage("");
  busy->Dispose();
  // Counted from the end of the advert, cancelled or not, so the unavailable time does not include
  // its time on screen.
  debugAdvertShownTimeMap_[type] = RealTime();
  // Cleared before the callbacks, so that DebugAdvertShowing is false and a callback is not
  // refused another advert because of this one.
  debugAdvertRoutine_ = {};
  if (cancelled) {
    mute->Dispose();
    if (cancelledAction) cancelledAction();
  } else {
    // A cancelled simulated advert is not tracked; a completed one is, before the caller's action
    // runs.
    if (online::AdvertManager* adverts = AdvertManager()) adverts->TrackDebugAdvert(type);
    mute->Dispose();
    if (completeAction) completeAction();
  }
}

// ---- availability ----

void BasicTemplateGameManager::OnAdvertManagerAdvertAvailable(AdType type, bool available) {
  AdvertAvailabilityHasChanged.Invoke(type, available);
  if (type == AdType::Banner) {
    BannerAvailabilityHasChanged.Invoke(available);
    // Passes the game's current wish back in unchanged, to reapply the block to the manager and
    // raise the visibility event if the new availability changes what is visible.
    SetBannerVisible(!bannerHidden_);
  } else if (type == AdType::VideoReward) {
    VideoRewardAvailabilityHasChanged.Invoke(available);
  }
}

void BasicTemplateGameManager::RegisterVideoRewardButton(const std::string& placement) {
  // Notes when the wait for a video began; a placement that can be shown now has no wait to
  // measure. Registering again while still waiting restarts the count.
  if (!CanShowVideoReward(placement)) videoRewardButtonMap_[placement] = RealEpochSeconds();
}

// The flag is ignored because caps differ by placement: a video may be available while one
// placement is still capped. Such a placement stays in the map and is tried again at the next
// change.
void BasicTemplateGameManager::OnVideoRewardAvailabilityChange(bool available) {
  (void)available;
  if (videoRewardButtonMap_.empty()) return;
  const double now = RealEpochSeconds();
  videoRewardAvailableSet_.clear();
  for (const auto& [placement, registered] : videoRewardButtonMap_) {
    if (!CanShowVideoReward(placement)) continue;
    LogRewardedAdvertButtonDelay(placement, now - registered);
    videoRewardAvailableSet_.insert(placement);
  }
  // Erased in a second pass, since removing an entry inside the loop above would invalidate its
  // iterator. Once erased, a placement is not logged again until its button registers anew.
  for (const std::string& placement : videoRewardAvailableSet_) videoRewardButtonMap_.erase(placement);
  videoRewardAvailableSet_.clear();
}

// ---- banner ----

bool BasicTemplateGameManager::BannerVisible() {
  online::AdvertManager* adverts = AdvertManager();
  const bool hidden = adverts != nullptr && adverts->BannerAdvertHidden();
  return CanShowAdvert(AdType::Banner) && !hidden;
}

void BasicTemplateGameManager::SetBannerVisible(bool visible) {
  bannerHidden_ = !visible;
  if (online::AdvertManager* adverts = AdvertManager()) {
    // The block is combined here and not stored in bannerHidden_, so the game's own wish survives
    // no-ads mode.
    adverts->HideBannerAdvert(IsAdvertBlocked(AdType::Banner) || bannerHidden_);
  }
  // Read after the manager has been told, because BannerVisible depends on its hidden flag.
  // Comparing with the previous value keeps repeated calls from raising the event again.
  const bool now = BannerVisible();
  if (now != previousBannerVisible_) {
    previousBannerVisible_ = now;
    BannerVisibilityHasChanged.Invoke(now);
  }
}

void BasicTemplateGameManager::SetBannerBackgroundVisible(bool visible) {
  // Without a panel the call is dropped and not remembered for a panel created later.
  if (bannerPanel_) bannerPanel_->SetBannerBackgroundVisible(visible);
}

void BasicTemplateGameManager::SetBannerBackgroundColour(const platform::Color& colour) {
  if (bannerPanel_) bannerPanel_->SetBannerBackgroundColour(colour);
}

void BasicTemplateGameManager::ResetBannerBackgroundColour() {
  if (bannerPanel_) bannerPanel_->ResetBannerBackgroundColour();
}

void BasicTemplateGameManager::OnNoAdsModeChanged(bool enabled) {
  // Switching the mode on reapplies the banner state, which the block now hides. Switching it off
  // does nothing here; the banner's state is worked out again at the next SetBannerVisible, for
  // example on an availability change.
  if (enabled) SetBannerVisible(!bannerHidden_);
}

void BasicTemplateGameManager::SetShowDebugAdverts(bool show) {
  // The requested, ready and shown-time records are kept, so switching the simulation off and on
  // again continues from them.
  showDebugAdverts_ = show;
  if (bannerPanel_) bannerPanel_->SetDebugBannerVisible(show);
}

// ---- analytics ----

bool BasicTemplateGameManager::FirstSession() const {
  tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager();
  // Without analytics no session counts as the first, so InterstitialApplicable uses the ordinary
  // block time.
  return analytics != nullptr && analytics->FirstSession();
}

void BasicTemplateGameManager::LogAdvertRequested(AdType type) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogAdvertRequested(type);
}

void BasicTemplateGameManager::LogAdvertLoaded(AdType type) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogAdvertLoaded(type);
}

void BasicTemplateGameManager::LogAdvertRequestFailed(AdType type, const std::string& message) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogAdvertRequestFailed(type, message);
}

void BasicTemplateGameManager::LogAdvertStarted(AdType type, AdvertServedReason reason,
                                                const std::string& placement) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) {
    analytics->LogAdvertStarted(type, reason, placement);
  }
}

void BasicTemplateGameManager::LogAdvertServed(AdType type, AdvertServedReason reason, AdvertServedStatus status,
                                               const std::string& message, const std::string& placement) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) {
    // The unavailable reason is None for every outcome; a failure is told apart by its status and
    // message.
    analytics->LogAdvertServed(type, reason, status, AdvertUnavailableReason::None, message, placement);
  }
}

void BasicTemplateGameManager::LogAdvertReward(const std::string& placement) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) {
    // Calling through the base type makes the name lookup start there, so overloads of the same
    // name in the derived class cannot hide this one.
    online::AnalyticsManager& base = *analytics;
    base.LogAdvertReward(placement);
  }
}

void BasicTemplateGameManager::LogRewardedAdvertButtonDelay(const std::string& placement, double delay) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) {
    // Narrowed after the subtraction: a float cannot hold epoch seconds to the second, but it
    // holds a short delay well.
    analytics->LogRewardedAdvertButtonDelay(placement, static_cast<float>(delay));
  }
}

}  // namespace tv::tmpl
