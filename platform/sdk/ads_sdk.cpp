/*
 * Plays an advert network from a configuration that says which loads fill and how shows end. Calls
 * from the game are logged, and their answers go through Deliver, which waits on the engine's
 * dispatcher, changes state on the main thread and then raises events there or on a worker. Init
 * must succeed before a load can fill. At most one full-screen show is current; it is an index
 * into the growing list of shows and ends by its timer or by CloseCurrentAd, both through Close.
 */
#include "platform/sdk/ads_sdk.hpp"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/core/errors.hpp"

namespace tv::platform {

const char* ToString(AdsKind kind) noexcept {
  switch (kind) {
    case AdsKind::Interstitial: return "Interstitial";
    case AdsKind::Rewarded: return "Rewarded";
    case AdsKind::Banner: return "Banner";
  }
  return "Unknown";
}

const char* ToString(AdsShowOutcome outcome) noexcept {
  switch (outcome) {
    case AdsShowOutcome::Watched: return "Watched";
    case AdsShowOutcome::Cancelled: return "Cancelled";
    case AdsShowOutcome::ShowFailed: return "ShowFailed";
  }
  return "Unknown";
}

const char* ToString(AdsBannerPosition position) noexcept {
  return position == AdsBannerPosition::Top ? "Top" : "Bottom";
}

namespace {

// The load codes differ by whether Init had succeeded: a started SDK reports no fill, one not
// started reports that instead.
constexpr int kNoFillCode = 509;
constexpr int kShowFailCode = 520;
constexpr int kNotStartedCode = 508;

// Never returns, which lets OutcomeFromText end in a call to it without a return value.
[[noreturn]] void Bad(const std::string& member, const std::string& what) {
  throw ArgumentException("ads." + member + ": " + what, member);
}

// An absent member leaves `out` at its default. A value of the wrong kind becomes an
// ArgumentException with the full path, such as "ads.rewarded.loadFrames: has the wrong kind of
// value".
template <class T>
void Read(const nlohmann::json& object, const char* member, T& out, const std::string& path) {
  if (!object.contains(member)) return;
  try {
    out = object.at(member).get<T>();
  } catch (const nlohmann::json::exception&) {
    Bad(path + member, "has the wrong kind of value");
  }
}

AdsShowOutcome OutcomeFromText(const std::string& text, const std::string& path) {
  if (text == "Watched") return AdsShowOutcome::Watched;
  if (text == "Cancelled") return AdsShowOutcome::Cancelled;
  if (text == "ShowFailed") return AdsShowOutcome::ShowFailed;
  Bad(path, "expected Watched, Cancelled or ShowFailed, not \"" + text + "\"");
}

// Overwrites only what the file mentions for one advert type, so the defaults of `out` survive
// elsewhere.
void ReadType(const nlohmann::json& ads, const char* name, AdsTypeConfig& out) {
  if (!ads.contains(name)) return;
  const nlohmann::json& type = ads.at(name);
  const std::string path = std::string(name) + ".";
  if (!type.is_object()) Bad(name, "must be an object");
  if (type.contains("fill")) {
    const auto& fill = type.at("fill");
    if (fill.is_array()) {
      out.fill = AdsFill::Script;
      // The file's script replaces an earlier one instead of being added to it.
      out.fillScript.clear();
      for (const auto& entry : fill) {
        if (!entry.is_boolean()) Bad(path + "fill", "a script holds only true and false");
        out.fillScript.push_back(entry.get<bool>());
      }
    } else if (fill == "Always") {
      out.fill = AdsFill::Always;
    } else if (fill == "Never") {
      out.fill = AdsFill::Never;
    } else {
      Bad(path + "fill", "expected \"Always\", \"Never\" or an array of flags");
    }
  }
  Read(type, "loadFrames", out.loadFrames, path);
  Read(type, "failureDescription", out.failureDescription, path);
  Read(type, "showFrames", out.showFrames, path);
  Read(type, "showFailureDescription", out.showFailureDescription, path);
  if (type.contains("show")) {
    const auto& show = type.at("show");
    out.showScript.clear();
    // A single name is a script of one entry. NextShowOutcome repeats the last entry, so it then
    // holds for every show.
    if (show.is_string()) {
      out.showScript.push_back(OutcomeFromText(show.get<std::string>(), path + "show"));
    } else if (show.is_array()) {
      for (const auto& entry : show) {
        if (!entry.is_string()) Bad(path + "show", "a script holds outcome names");
        out.showScript.push_back(OutcomeFromText(entry.get<std::string>(), path + "show"));
      }
    } else {
      Bad(path + "show", "expected an outcome name or an array of them");
    }
  }
}

}  // namespace

AdsConfig AdsConfigFromJson(const nlohmann::json& ads) {
  AdsConfig config;
  // No ads section at all means the defaults, not an error.
  if (ads.is_null()) return config;
  if (!ads.is_object()) Bad("", "must be an object");
  Read(ads, "initSucceeds", config.initSucceeds, "");
  Read(ads, "rewardBeforeClose", config.rewardBeforeClose, "");
  Read(ads, "rewardName", config.rewardName, "");
  Read(ads, "rewardAmount", config.rewardAmount, "");
  ReadType(ads, "interstitial", config.interstitial);
  ReadType(ads, "rewarded", config.rewarded);
  ReadType(ads, "banner", config.banner);
  if (ads.contains("caps")) {
    const auto& caps = ads.at("caps");
    if (!caps.is_object()) Bad("caps", "must be an object of placements");
    // Keyed by placement name alone, so one cap serves interstitial, rewarded and banner checks of
    // that name.
    for (const auto& [placement, cap] : caps.items()) {
      if (!cap.is_object()) Bad("caps." + placement, "must be an object");
      AdsCap entry;
      Read(cap, "checks", entry.checks, "caps." + placement + ".");
      Read(cap, "untilFrame", entry.untilFrame, "caps." + placement + ".");
      config.caps[placement] = entry;
    }
  }
  if (ads.contains("delivery")) {
    const auto& delivery = ads.at("delivery");
    if (delivery == "MainThread") config.delivery = AdsDelivery::MainThread;
    else if (delivery == "WorkerThread") config.delivery = AdsDelivery::WorkerThread;
    else Bad("delivery", "expected \"MainThread\" or \"WorkerThread\"");
  }
  return config;
}

AdsSdk::AdsSdk(Engine& engine, AdsConfig config) : engine_(engine), config_(std::move(config)) {
  // Log entries take their frame number from the engine through this function.
  log_.SetFrameSource([this] { return static_cast<std::int64_t>(engine_.Times().frameCount); });
}

AdsSdk::~AdsSdk() = default;

// A second call swaps only the configuration of the existing service. Loaded adverts, the current
// show and the positions in the scripts carry on, so a new fill script is read from where the old
// one had got to.
AdsSdk& AdsSdk::Install(Engine& engine, AdsConfig config) {
  if (AdsSdk* sdk = Find(engine)) {
    sdk->config_ = std::move(config);
    return *sdk;
  }
  return engine.AddService(std::make_unique<AdsSdk>(engine, std::move(config)));
}

AdsSdk* AdsSdk::Find(Engine& engine) { return engine.FindService<AdsSdk>(); }

// Installs a default configuration on first use, so callers need no setup.
AdsSdk& AdsSdk::Of(Engine& engine) {
  if (AdsSdk* sdk = Find(engine)) return *sdk;
  return Install(engine, AdsConfig{});
}

std::uint64_t AdsSdk::Frame() const { return engine_.Times().frameCount; }

// Returns a reference into config_, so a caller sees what Install put there last.
AdsTypeConfig& AdsSdk::TypeConfig(AdsKind kind) {
  switch (kind) {
    case AdsKind::Interstitial: return config_.interstitial;
    case AdsKind::Rewarded: return config_.rewarded;
    case AdsKind::Banner: break;
  }
  return config_.banner;
}

// Runs `change` on the main thread after the delay and then `raise`, so handlers find the new
// state in place. Either may be empty. The delivery mode is read when the post runs, not when it
// is queued.
void AdsSdk::Deliver(std::function<void()> change, std::function<void()> raise, std::uint32_t delayFrames) {
  std::weak_ptr<bool> alive = alive_;
  engine_.Dispatcher().Post(
      [this, alive, change = std::move(change), raise = std::move(raise)]() mutable {
        // The weak pointer expires with the SDK, and a post that outlives it does nothing.
        if (alive.expired()) return;
        if (change) change();
        if (!raise) return;
        if (config_.delivery == AdsDelivery::WorkerThread) {
          engine_.Workers().Post([alive, raise = std::move(raise)] {
            // Asked again because the SDK may have gone while the event waited for a worker.
            if (!alive.expired()) raise();
          });
        } else {
          raise();
        }
      },
      delayFrames);
}

// Draws the answer for one load. Only a script uses up entries, and only once started: [true,
// false] fills the first load, then misses the second and every later one.
bool AdsSdk::NextFill(AdsKind kind) {
  if (!started_) return false;
  AdsTypeConfig& type = TypeConfig(kind);
  switch (type.fill) {
    case AdsFill::Always: return true;
    case AdsFill::Never: return false;
    case AdsFill::Script: break;
  }
  std::size_t& at = fillIndex_[static_cast<int>(kind)];
  if (at >= type.fillScript.size()) return false;
  return type.fillScript[at++];
}

// Without a script every show is watched. Otherwise entries are taken in order and the last one
// repeats: [Cancelled, Watched] gives Cancelled, Watched, Watched and so on.
AdsShowOutcome AdsSdk::NextShowOutcome(AdsKind kind) {
  AdsTypeConfig& type = TypeConfig(kind);
  if (type.showScript.empty()) return AdsShowOutcome::Watched;
  std::size_t& at = showIndex_[static_cast<int>(kind)];
  const std::size_t index = at < type.showScript.size() ? at : type.showScript.size() - 1;
  ++at;
  return type.showScript[index];
}

bool AdsSdk::Init(std::string_view appKey) {
  // Whether a key came, never the key.
  log_.Record("AdsSdk.Init", {ToArg(!appKey.empty())});
  // An empty key fails Init even when the configuration says it succeeds. A later failed Init also
  // takes the started state back.
  started_ = config_.initSucceeds && !appKey.empty();
  // Rewarded adverts load by themselves from here on; interstitials and banners wait for a load
  // call.
  if (started_) ScheduleRewardedLoad();
  return started_;
}

// Recorded only; it has no effect on loads or shows.
void AdsSdk::SetNetworkTracking(bool enabled) { log_.Record("AdsSdk.SetNetworkTracking", {ToArg(enabled)}); }

void AdsSdk::SetConsent(bool consent) {
  log_.Record("AdsSdk.SetConsent", {ToArg(consent)});
  consent_ = consent;
}

void AdsSdk::SetMetaData(std::string_view key, std::string_view value) {
  log_.Record("AdsSdk.SetMetaData", {ToArg(key), ToArg(value)});
  metaData_[std::string(key)] = std::string(value);
}

std::optional<std::string> AdsSdk::MetaData(const std::string& key) const {
  auto it = metaData_.find(key);
  if (it == metaData_.end()) return std::nullopt;
  return it->second;
}

void AdsSdk::SetUserId(std::string_view userId) { log_.Record("AdsSdk.SetUserId", {ToArg(userId)}); }

void AdsSdk::SetSegment(const AdsSegment& segment) {
  log_.Record("AdsSdk.SetSegment", {ToArg(segment.paying), ToArg(segment.purchaseTotal), ToArg(segment.name)});
}

void AdsSdk::OnPause(bool paused) { log_.Record("AdsSdk.OnPause", {ToArg(paused)}); }

// Draws the fill now and applies it after loadFrames. A miss raises no event but tries again while
// the script has entries: [false, true] becomes available on the second try. With Never there is
// no retry.
void AdsSdk::ScheduleRewardedLoad() {
  // One load at a time, and none while an advert is waiting, so that script entries are not used
  // up for nothing.
  if (rewardedLoading_ || rewardedAvailable_) return;
  rewardedLoading_ = true;
  const bool fill = NextFill(AdsKind::Rewarded);
  // Must follow NextFill, which has already moved the index past the entry just used.
  const bool retry = !fill && config_.rewarded.fill == AdsFill::Script &&
                     fillIndex_[static_cast<int>(AdsKind::Rewarded)] < config_.rewarded.fillScript.size();
  Deliver(
      [this, fill, retry] {
        // Cleared first, since ScheduleRewardedLoad returns at once while it is set.
        rewardedLoading_ = false;
        if (fill) rewardedAvailable_ = true;
        else if (retry) ScheduleRewardedLoad();
      },
      fill ? std::function<void()>([this] { RewardedAvailabilityChanged(true); }) : std::function<void()>(),
      config_.rewarded.loadFrames);
}

void AdsSdk::LoadInterstitial() {
  log_.Record("AdsSdk.LoadInterstitial");
  // A call during a load gets no answer of its own; the running load's event serves both.
  if (interstitialLoading_) return;
  // Already loaded: ready is raised again without using a script entry.
  if (interstitialLoaded_) {
    Deliver({}, [this] { InterstitialReady(); }, 0);
    return;
  }
  interstitialLoading_ = true;
  const bool fill = NextFill(AdsKind::Interstitial);
  // Built at the call, so the error keeps the state and text of that moment even if they change
  // before delivery.
  AdsError error{started_ ? kNoFillCode : kNotStartedCode, config_.interstitial.failureDescription};
  Deliver(
      [this, fill] {
        interstitialLoading_ = false;
        interstitialLoaded_ = fill;
      },
      [this, fill, error] {
        if (fill) InterstitialReady();
        else InterstitialLoadFailed(error);
      },
      config_.interstitial.loadFrames);
}

// Answers by events alone. Opened and ShowSucceeded come at the next pump, and closing after
// showFrames.
void AdsSdk::ShowInterstitial(std::string_view placement) {
  log_.Record("AdsSdk.ShowInterstitial", {ToArg(placement)});
  const AdsError failed{kShowFailCode, config_.interstitial.showFailureDescription};
  // A refused show is not added to shows_, and a loaded advert stays loaded.
  if (!interstitialLoaded_ || current_) {
    Deliver({}, [this, failed] { InterstitialShowFailed(failed); }, 0);
    return;
  }
  // Used up even if the show then fails, unlike a rewarded advert, which stays available after
  // ShowFailed.
  interstitialLoaded_ = false;
  const AdsShowOutcome outcome = NextShowOutcome(AdsKind::Interstitial);
  shows_.push_back(Show{AdsKind::Interstitial, std::string(placement), outcome, Frame(), false});
  // An index rather than a reference, because later shows can move the vector's elements.
  const std::size_t index = shows_.size() - 1;
  if (outcome == AdsShowOutcome::ShowFailed) {
    shows_[index].closed = true;
    Deliver({}, [this, failed] { InterstitialShowFailed(failed); }, 0);
    return;
  }
  // Set at once, before the opened event, so a second show in the same frame is refused.
  current_ = index;
  Deliver({}, [this] {
    InterstitialOpened();
    InterstitialShowSucceeded();
  }, 0);
  // Close raises the generation, so a timer left from a show that was closed early no longer
  // matches and does nothing.
  const std::uint64_t generation = generation_;
  Deliver([this, index, generation] {
    // Posted as a change, not an event, so closing runs on the main thread even with worker
    // delivery. Interstitials close alike whether watched or cancelled.
    if (current_ == index && generation_ == generation) Close(index, false);
  }, {}, config_.interstitial.showFrames);
}

bool AdsSdk::IsRewardedAvailable() { return log_.Answer("AdsSdk.IsRewardedAvailable", rewardedAvailable_); }

void AdsSdk::ShowRewarded(std::string_view placement) {
  log_.Record("AdsSdk.ShowRewarded", {ToArg(placement)});
  const AdsError failed{kShowFailCode, config_.rewarded.showFailureDescription};
  if (!rewardedAvailable_ || current_) {
    Deliver({}, [this, failed] { RewardedShowFailed(failed); }, 0);
    return;
  }
  const AdsShowOutcome outcome = NextShowOutcome(AdsKind::Rewarded);
  shows_.push_back(Show{AdsKind::Rewarded, std::string(placement), outcome, Frame(), false});
  const std::size_t index = shows_.size() - 1;
  if (outcome == AdsShowOutcome::ShowFailed) {
    shows_[index].closed = true;
    Deliver({}, [this, failed] { RewardedShowFailed(failed); }, 0);
    return;
  }
  // Comes after the failure branch, so a failed show leaves the advert for another try.
  rewardedAvailable_ = false;
  current_ = index;
  // One post for all three events keeps their order.
  Deliver({}, [this] {
    RewardedAvailabilityChanged(false);
    RewardedOpened();
    RewardedStarted();
  }, 0);
  const std::uint64_t generation = generation_;
  Deliver([this, index, generation, outcome] {
    // Only a watched show earns the reward; a cancelled one just closes.
    if (current_ == index && generation_ == generation) Close(index, outcome == AdsShowOutcome::Watched);
  }, {}, config_.rewarded.showFrames);
}

// On the main thread, at the pump that ends the show.
void AdsSdk::Close(std::size_t showIndex, bool rewarded) {
  Show& show = shows_[showIndex];
  show.closed = true;
  // The show is over before its events go out, so a handler may start the next one.
  current_.reset();
  ++generation_;
  auto raise = [this](std::function<void()> events, std::uint32_t delay) { Deliver({}, std::move(events), delay); };
  if (show.kind == AdsKind::Interstitial) {
    // The raise of the same pump: queued now, it runs at the next one.
    raise([this] { InterstitialClosed(); }, 0);
    // Interstitials are not loaded again here; the game has to call LoadInterstitial.
    return;
  }
  // Copied, since the events run later and must not depend on the show or the configuration
  // staying the same.
  const AdsPlacement record{show.placement, config_.rewardName, config_.rewardAmount};
  // The flag decides the order the game sees: Ended, Rewarded, Closed in one post, or Ended and
  // Closed first with the reward following.
  if (rewarded && config_.rewardBeforeClose) {
    raise([this, record] {
      RewardedEnded();
      Rewarded(record);
      RewardedClosed();
    }, 0);
  } else if (rewarded) {
    raise([this] {
      RewardedEnded();
      RewardedClosed();
    }, 0);
    // The one-frame delay puts the reward after the close, so a game must not treat closing as the
    // final word on it.
    raise([this, record] { Rewarded(record); }, 1);
  } else {
    // A show without reward raises Closed but not Ended.
    raise([this] { RewardedClosed(); }, 0);
  }
  ScheduleRewardedLoad();
}

// Every call draws a fill and gets its own answer, even while another banner load is running. The
// size is only logged.
void AdsSdk::LoadBanner(std::string_view size, AdsBannerPosition position, std::string_view placement) {
  log_.Record("AdsSdk.LoadBanner", {ToArg(size), ToArg(ToString(position)), ToArg(placement)});
  bannerPosition_ = position;
  bannerLoading_ = true;
  const bool fill = NextFill(AdsKind::Banner);
  AdsError error{started_ ? kNoFillCode : kNotStartedCode, config_.banner.failureDescription};
  Deliver(
      [this, fill] {
        bannerLoading_ = false;
        bannerLoaded_ = fill;
      },
      [this, fill, error] {
        if (fill) BannerLoaded();
        else BannerLoadFailed(error);
      },
      config_.banner.loadFrames);
}

void AdsSdk::HideBanner() {
  log_.Record("AdsSdk.HideBanner");
  // Hiding keeps the banner loaded, so DisplayBanner needs no new load.
  bannerHidden_ = true;
}

void AdsSdk::DisplayBanner() {
  log_.Record("AdsSdk.DisplayBanner");
  bannerHidden_ = false;
}

void AdsSdk::DestroyBanner() {
  log_.Record("AdsSdk.DestroyBanner");
  bannerLoaded_ = false;
}

// Logs the question under the caller's name and answers it. Asking changes the answer: with checks
// 2 and untilFrame 100, the first two calls say capped, and later ones only before frame 100. A
// placement without an entry is never capped.
bool AdsSdk::Capped(std::string_view call, std::string_view placement) {
  log_.Record(call, {ToArg(placement)});
  auto it = config_.caps.find(std::string(placement));
  if (it == config_.caps.end()) return false;
  AdsCap& cap = it->second;
  if (cap.checks > 0) {
    --cap.checks;
    return true;
  }
  return Frame() < cap.untilFrame;
}

bool AdsSdk::IsInterstitialPlacementCapped(std::string_view placement) {
  return Capped("AdsSdk.IsInterstitialPlacementCapped", placement);
}
bool AdsSdk::IsRewardedPlacementCapped(std::string_view placement) {
  return Capped("AdsSdk.IsRewardedPlacementCapped", placement);
}
bool AdsSdk::IsBannerPlacementCapped(std::string_view placement) {
  return Capped("AdsSdk.IsBannerPlacementCapped", placement);
}

// The state changes at once and the event follows at the next pump, even if the value is the same.
// A load already under way is not stopped.
void AdsSdk::SetRewardedAvailable(bool available) {
  rewardedAvailable_ = available;
  Deliver({}, [this, available] { RewardedAvailabilityChanged(available); }, 0);
}

// A click goes to the current show if there is one, and to a loaded banner only otherwise.
void AdsSdk::ClickCurrentAd() {
  if (!current_) {
    if (bannerLoaded_) Deliver({}, [this] { BannerClicked(); }, 0);
    return;
  }
  const Show& show = shows_[*current_];
  if (show.kind == AdsKind::Interstitial) {
    Deliver({}, [this] { InterstitialClicked(); }, 0);
  } else {
    const AdsPlacement record{show.placement, config_.rewardName, config_.rewardAmount};
    Deliver({}, [this, record] { RewardedClicked(record); }, 0);
  }
}

void AdsSdk::CloseCurrentAd() {
  // Closes without reward even if the script said Watched. The show's own timer later finds it
  // gone.
  if (current_) Close(*current_, false);
}

std::optional<AdsSdk::Show> AdsSdk::CurrentShow() const {
  if (!current_) return std::nullopt;
  return shows_[*current_];
}

// Oldest first, including shows that failed by script but not calls refused for want of an advert.
std::vector<AdsSdk::Show> AdsSdk::ShowsOf(AdsKind kind) const {
  std::vector<Show> found;
  for (const auto& show : shows_)
    if (show.kind == kind) found.push_back(show);
  return found;
}

}  // namespace tv::platform
