// The contract of one advertising back end, as the advert manager relies on it.
// Outcome callbacks may be called from any thread; the manager hands what it
// passes in (its safe actions) to the main thread itself.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "online/adverts/advert_types.hpp"
#include "platform/core/event.hpp"

namespace tv::online {

class AdvertManager;

class IAdvertPlatform {
 public:
  using Action = std::function<void()>;
  using FlagAction = std::function<void(bool)>;
  using MessageAction = std::function<void(const std::string&)>;
  using RewardAction = std::function<void(const std::string&, double)>;
  using ClickedEventType = platform::Event<AdType, const std::string&>;
  using AvailabilityEventType = platform::Event<AdType, bool>;

  virtual ~IAdvertPlatform() = default;

  // Starts the back end; calls onInitialised with the outcome (possibly before
  // returning, on any thread) and answers whether it is initialised.
  virtual bool Initialise(AdvertManager* advertManager, const std::string& appId, const std::string& securityToken,
                          const std::string& bannerId, const std::string& interstitialId,
                          const std::string& rewardedId, FlagAction onInitialised) = 0;
  virtual bool Initialised() const = 0;
  // The back end's own ruling on the European data-protection rules; none when it has none.
  virtual std::optional<bool> GdprApplicable() const = 0;
  virtual bool GdprAgeConfirmed() const = 0;
  virtual void SetGdprAgeConfirmed(bool value) = 0;
  virtual bool GdprConsentGiven() const = 0;
  virtual void SetGdprConsentGiven(bool value) = 0;
  virtual bool CcpaDoNotSell() const = 0;
  virtual void SetCcpaDoNotSell(bool value) = 0;
  virtual void OnFrame() = 0;
  virtual void OnPauseChanged(bool paused) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // Raised with (type, placement) when an advert is clicked.
  virtual ClickedEventType& ClickedEvent() = 0;
  // Raised with (type, available); any thread.
  virtual AvailabilityEventType& AvailabilityEvent() = 0;
  virtual void SetSegment(bool paying, double value, const std::string& customSegment) = 0;
  virtual void RequestGdprConsent(Action onComplete) = 0;
  virtual void AddTestDevice(AdTestDeviceType type, const std::string& deviceId) = 0;
  virtual bool IsAdOfTypeSupported(AdType adType) const = 0;
  virtual bool IsAdOfTypeRequested(AdType adType) const = 0;
  virtual bool HasAdOfType(AdType adType) const = 0;
  // When capped and an action is given, the back end keeps it and invokes it once the cap lifts.
  virtual bool IsAdOfTypeCapped(AdType adType, const std::string& placement, Action uncappedAction) = 0;
  virtual bool DisplayingAdOfType(AdType adType) const = 0;
  virtual bool HidingAdOfType(AdType adType) const = 0;
  // Later exactly one of the two.
  virtual void RequestAd(AdType adType, Action complete, MessageAction failed) = 0;
  // Later one of watched, cancelled or error; for rewarded videos possibly the reward before it.
  virtual void DisplayAd(AdType adType, Action adFullyWatched, Action userCancelled, MessageAction completionError,
                         RewardAction rewardGiven, const std::string& placement) = 0;
  virtual void HideAd(AdType adType, bool hidden) = 0;
  virtual void CloseAd(AdType adType) = 0;
  virtual online::BannerPosition BannerPosition() const = 0;
  virtual void SetBannerPosition(online::BannerPosition position) = 0;
  virtual void SetBannerPlacement(const std::string& placement) = 0;
};

}  // namespace tv::online
