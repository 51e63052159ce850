// The advert back end over the mediation SDK. It turns the SDK's global event
// stream into per-request and per-display callbacks: at most one outstanding
// request and one display per advert type, the loaded types, the loaded
// rewarded video the SDK has since withdrawn, two completions delayed by one
// frame, placement caps polled every frame, and the SDK's privacy, user and
// segment settings.
//
// No lock: the manager calls it on the main thread and the SDK's handlers must
// run there too (the SDK's main-thread delivery). The callbacks it runs are the
// manager's safe actions; an error one raises is dropped.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/logging/debug_log_type.hpp"
#include "online/adverts/advert_platform.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/sdk/ads_sdk.hpp"

namespace tv::online {

class PlatformAction {
 public:
  virtual ~PlatformAction() = default;
  // Run the callback when present; whatever it raises is dropped.
  static void CallAction(const std::function<void()>& action, const char* methodName);
  static void CallErrorAction(const std::function<void(const std::string&)>& action, const std::string& error,
                              const char* methodName);
};

class PlatformRequestAction : public PlatformAction {
 public:
  PlatformRequestAction(std::function<void()> complete, std::function<void(const std::string&)> failed)
      : Complete(std::move(complete)), Failed(std::move(failed)) {}
  void CallComplete() const { CallAction(Complete, "CallComplete"); }
  void CallFailed(const std::string& error) const { CallErrorAction(Failed, error, "CallFailed"); }

  std::function<void()> Complete;
  std::function<void(const std::string&)> Failed;
};

class PlatformDisplayAction : public PlatformAction {
 public:
  // Watched when no reward is required or one arrived, otherwise cancelled.
  void CallComplete() const;
  void CallError(const std::string& error) const { CallErrorAction(Error, error, "CallError"); }
  void CallRewardGiven(const std::string& name, double value);

  std::function<void()> Watched;
  std::function<void()> Cancelled;
  std::function<void(const std::string&)> Error;
  std::function<void(const std::string&, double)> RewardGiven;
  bool RewardRequired = false;
  bool rewardValid = false;
};

class UncappedAction : public PlatformAction {
 public:
  UncappedAction(std::function<void()> complete, std::function<bool()> checkCap)
      : Complete(std::move(complete)), CheckCap(std::move(checkCap)) {}
  // False while the cap holds; otherwise runs Complete and answers true.
  bool Check() const;

  std::function<void()> Complete;
  std::function<bool()> CheckCap;
};

class MediationAdvertPlatform final : public IAdvertPlatform, public framework::IDebugLogType {
  TV_REFLECTABLE(MediationAdvertPlatform);

 public:
  static constexpr const char* DefaultBannerPlacement = "DefaultBanner";
  static constexpr const char* DefaultInterstialPlacement = "DefaultInterstitial";
  static constexpr const char* DefaultVideoRewardPlacement = "DefaultRewardedVideo";
  // The SDK's standard banner size.
  static constexpr const char* StandardBannerSize = "BANNER";

  explicit MediationAdvertPlatform(platform::AdsSdk& sdk);
  // Ends the SDK subscriptions, so an SDK that outlives the platform reaches nothing.
  ~MediationAdvertPlatform() override;
  MediationAdvertPlatform(const MediationAdvertPlatform&) = delete;
  MediationAdvertPlatform& operator=(const MediationAdvertPlatform&) = delete;

  bool Initialise(AdvertManager* advertManager, const std::string& appKey, const std::string& securityToken,
                  const std::string& bannerId, const std::string& interstitialId, const std::string& rewardedId,
                  FlagAction onInitialised) override;
  bool Initialised() const override { return initialised_; }
  std::optional<bool> GdprApplicable() const override { return std::nullopt; }
  bool GdprAgeConfirmed() const override { return gdprAgeConfirmed_; }
  void SetGdprAgeConfirmed(bool value) override { gdprAgeConfirmed_ = value; }
  bool GdprConsentGiven() const override { return gdprConsentGiven_; }
  void SetGdprConsentGiven(bool value) override;
  bool CcpaDoNotSell() const override { return ccpaDoNotSell_; }
  void SetCcpaDoNotSell(bool value) override;
  void OnFrame() override;
  void OnPauseChanged(bool paused) override;
  void SetUserId(const std::string& userId) override;
  ClickedEventType& ClickedEvent() override { return clickedEvent_; }
  AvailabilityEventType& AvailabilityEvent() override { return availabilityEvent_; }
  void SetSegment(bool paying, double value, const std::string& customSegment) override;
  void RequestGdprConsent(Action onComplete) override;
  void AddTestDevice(AdTestDeviceType type, const std::string& deviceId) override;
  bool IsAdOfTypeSupported(AdType adType) const override;
  bool IsAdOfTypeRequested(AdType adType) const override { return RequestMap.count(adType) > 0; }
  bool HasAdOfType(AdType adType) const override;
  bool IsAdOfTypeCapped(AdType adType, const std::string& placement, Action uncappedAction) override;
  bool DisplayingAdOfType(AdType adType) const override;
  bool HidingAdOfType(AdType adType) const override { return adType == AdType::Banner && bannerHidden_; }
  void RequestAd(AdType adType, Action complete, MessageAction failed) override;
  void DisplayAd(AdType adType, Action adFullyWatched, Action userCancelled, MessageAction completionError,
                 RewardAction rewardGiven, const std::string& placement) override;
  void HideAd(AdType adType, bool hidden) override;
  void CloseAd(AdType adType) override;
  online::BannerPosition BannerPosition() const override;
  void SetBannerPosition(online::BannerPosition position) override;
  void SetBannerPlacement(const std::string& placement) override;

  // Whether a request was waiting.
  bool CallRequestComplete(AdType adType);
  void CallRequestFailed(AdType adType, const std::string& message);
  void CallDisplayComplete(AdType adType);
  void CallDisplayError(AdType adType, const std::string& message);
  void CallDisplayReward(const std::string& name, double amount);

  std::map<AdType, PlatformRequestAction> RequestMap;
  std::set<AdType> LoadedSet;
  std::set<AdType> UnloadedSet;
  std::map<AdType, PlatformDisplayAction> DisplayMap;
  std::vector<UncappedAction> UncappedActionList;

  std::size_t WaitingCapCount() const { return UncappedActionList.size(); }

 private:
  void SubscribeSdkEvents();
  void UnsubscribeSdkEvents();
  void LoadBanner();
  void ReloadBanner();
  void OnRewardedAvailabilityChanged(bool available);
  platform::StepRoutine CompleteRequestNextFrame(AdType adType);
  platform::StepRoutine CompleteDisplayNextFrame(AdType adType);
  platform::StepRoutine ReloadBannerNextFrame();
  void StartOnManager(platform::StepRoutine routine, platform::RoutineHandle* handle = nullptr);

  platform::AdsSdk& sdk_;
  AdvertManager* manager_ = nullptr;
  std::string bannerPlacement_;
  platform::AdsBannerPosition bannerPosition_ = platform::AdsBannerPosition::Bottom;
  bool bannerHidden_ = false;
  bool initialised_ = false;
  bool subscribed_ = false;
  bool gdprAgeConfirmed_ = false;
  bool gdprConsentGiven_ = false;
  bool ccpaDoNotSell_ = false;
  platform::RoutineHandle bannerReloadRoutine_;
  ClickedEventType clickedEvent_;
  AvailabilityEventType availabilityEvent_;
};

}  // namespace tv::online
