// The advertising mediation SDK as the headless engine has it: every call is
// recorded with its frame, and loads, shows, rewards and availability follow a
// script instead of a network. Events are delivered through the engine's
// main-thread dispatcher at a reproducible frame; with WorkerThread delivery
// the subscribers run on an engine worker instead (for code that must cope
// with callbacks on a foreign thread).
//
//   AdsSdk& sdk = AdsSdk::Install(engine, config);   // or AdsSdk::Of(engine)
//   sdk.RewardedVideoAvailabilityChanged += ...;
//
// The application key is never recorded, logged or kept beyond the start.
// The SDK's state is main-thread only; only its call log is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.hpp"
#include "platform/device/call_log.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

enum class AdsKind { Interstitial, Rewarded, Banner };
enum class AdsFill { Always, Never, Script };
// Watched: closed after the reward (rewarded) or after its time on screen;
// Cancelled: closed without a reward; ShowFailed: the show-failed event.
enum class AdsShowOutcome { Watched, Cancelled, ShowFailed };
enum class AdsDelivery { MainThread, WorkerThread };
enum class AdsBannerPosition { Bottom, Top };

const char* ToString(AdsKind kind) noexcept;
const char* ToString(AdsShowOutcome outcome) noexcept;
const char* ToString(AdsBannerPosition position) noexcept;

struct AdsError {
  int code = 0;
  std::string description;
};

// What the SDK tells about a rewarded placement.
struct AdsPlacement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

struct AdsSegment {
  int paying = 0;
  double purchaseTotal = 0;
  std::string name;
};

struct AdsTypeConfig {
  AdsFill fill = AdsFill::Always;
  // Script: one answer per load in order; past its end every load fails.
  std::vector<bool> fillScript;
  // Frames from a load (or, for rewarded videos, from the start or the last
  // close) to its answer.
  std::uint32_t loadFrames = 30;
  std::string failureDescription = "No fill";
  // One outcome per show in order; past its end the last one repeats (Watched when empty).
  std::vector<AdsShowOutcome> showScript;
  std::uint32_t showFrames = 120;
  std::string showFailureDescription = "Show failed";
};

// A placement is capped while it has checks left, and before `untilFrame`.
struct AdsCap {
  std::uint32_t checks = 0;
  std::uint64_t untilFrame = 0;
};

struct AdsConfig {
  bool initSucceeds = true;
  AdsTypeConfig interstitial;
  AdsTypeConfig rewarded;
  AdsTypeConfig banner{AdsFill::Always, {}, 10, "No fill", {}, 0, "Show failed"};
  // False: the reward event comes one frame after the close.
  bool rewardBeforeClose = true;
  std::string rewardName = "Reward";
  int rewardAmount = 1;
  std::map<std::string, AdsCap> caps;
  AdsDelivery delivery = AdsDelivery::MainThread;
};

// Reads the "ads" object of the simulation file; missing members keep their
// defaults. ArgumentException naming the member on a wrong kind or value.
AdsConfig AdsConfigFromJson(const nlohmann::json& ads);

class AdsSdk : public EngineService {
 public:
  // One advert shown (or asked to show).
  struct Show {
    AdsKind kind = AdsKind::Interstitial;
    std::string placement;
    AdsShowOutcome outcome = AdsShowOutcome::Watched;
    std::uint64_t frame = 0;
    bool closed = false;
  };

  AdsSdk(Engine& engine, AdsConfig config);
  ~AdsSdk() override;

  // The engine's SDK; Of makes one with the default script when there is none.
  static AdsSdk& Install(Engine& engine, AdsConfig config);
  static AdsSdk* Find(Engine& engine);
  static AdsSdk& Of(Engine& engine);

  AdsConfig& Config() { return config_; }
  CallLog& Log() { return log_; }
  const CallLog& Log() const { return log_; }

  // ---- calls ----
  // False when the start fails (initSucceeds); then every load fails.
  virtual bool Init(std::string_view appKey);
  virtual void SetNetworkTracking(bool enabled);
  virtual void SetConsent(bool consent);
  virtual void SetMetaData(std::string_view key, std::string_view value);
  virtual void SetUserId(std::string_view userId);
  virtual void SetSegment(const AdsSegment& segment);
  virtual void OnPause(bool paused);
  virtual void LoadInterstitial();
  virtual void ShowInterstitial(std::string_view placement);
  virtual bool IsRewardedAvailable();
  virtual void ShowRewarded(std::string_view placement);
  virtual void LoadBanner(std::string_view size, AdsBannerPosition position, std::string_view placement);
  virtual void HideBanner();
  virtual void DisplayBanner();
  virtual void DestroyBanner();
  virtual bool IsInterstitialPlacementCapped(std::string_view placement);
  virtual bool IsRewardedPlacementCapped(std::string_view placement);
  virtual bool IsBannerPlacementCapped(std::string_view placement);

  // ---- events ----
  Event<> BannerLoaded;
  Event<const AdsError&> BannerLoadFailed;
  Event<> BannerClicked, BannerScreenPresented, BannerScreenDismissed, BannerLeftApplication;
  Event<> InterstitialReady;
  Event<const AdsError&> InterstitialLoadFailed;
  Event<> InterstitialShowSucceeded, InterstitialOpened;
  Event<const AdsError&> InterstitialShowFailed;
  Event<> InterstitialClicked, InterstitialClosed;
  Event<> RewardedOpened, RewardedStarted, RewardedEnded, RewardedClosed;
  Event<bool> RewardedAvailabilityChanged;
  Event<const AdsPlacement&> Rewarded;
  Event<const AdsError&> RewardedShowFailed;
  Event<const AdsPlacement&> RewardedClicked;

  // ---- test helpers ----
  // Flips rewarded availability; the event follows at the next pump.
  void SetRewardedAvailable(bool available);
  bool RewardedAvailable() const { return rewardedAvailable_; }
  // Clicks the advert on screen (or the banner when nothing else is shown).
  void ClickCurrentAd();
  // Closes the advert on screen now, without a reward.
  void CloseCurrentAd();
  std::optional<Show> CurrentShow() const;
  std::vector<Show> ShowsOf(AdsKind kind) const;
  bool Started() const { return started_; }
  bool BannerVisible() const { return bannerLoaded_ && !bannerHidden_; }
  bool BannerLoadedNow() const { return bannerLoaded_; }
  AdsBannerPosition BannerPositionNow() const { return bannerPosition_; }
  bool Consent() const { return consent_; }
  std::optional<std::string> MetaData(const std::string& key) const;

 private:
  // Runs `change` on the main thread `delayFrames` pumps from now, then the event's subscribers
  // where the delivery mode says.
  void Deliver(std::function<void()> change, std::function<void()> raise, std::uint32_t delayFrames);
  bool NextFill(AdsKind kind);
  AdsShowOutcome NextShowOutcome(AdsKind kind);
  AdsTypeConfig& TypeConfig(AdsKind kind);
  void ScheduleRewardedLoad();
  bool Capped(std::string_view call, std::string_view placement);
  void Close(std::size_t showIndex, bool rewarded);
  std::uint64_t Frame() const;

  Engine& engine_;
  AdsConfig config_;
  CallLog log_{100000};
  // Alive while the SDK is: deliveries still queued after its end do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool started_ = false;
  bool consent_ = false;
  std::map<std::string, std::string> metaData_;
  std::size_t fillIndex_[3] = {0, 0, 0};
  std::size_t showIndex_[3] = {0, 0, 0};
  bool interstitialLoading_ = false;
  bool interstitialLoaded_ = false;
  bool rewardedAvailable_ = false;
  bool rewardedLoading_ = false;
  bool bannerLoading_ = false;
  bool bannerLoaded_ = false;
  bool bannerHidden_ = false;
  AdsBannerPosition bannerPosition_ = AdsBannerPosition::Bottom;
  std::vector<Show> shows_;
  std::optional<std::size_t> current_;
  std::uint64_t generation_ = 0;  // bumps on every close, so a scripted close of an earlier show does nothing
};

}  // namespace tv::platform
