// The template's start-up with a game manager of the basic tier that a test
// scripts (its start hooks, its wait for adverts, whether it requests
// adverts) and an advert back end the test drives by hand: whether it ever
// finishes starting, when requests are answered, how each advert on screen
// ends. Everything runs on the stepped clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/adverts/advert_platform.hpp"
#include "template/gamemanager/standalone_template_game_manager.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl {
class StandaloneTemplateInitialiser;
}

namespace tv::tmpl::testing {

// An advert back end under the test's control. Requests and displays are
// kept in order; the test answers them.
class ScriptedAdvertPlatform final : public online::IAdvertPlatform {
 public:
  struct Request {
    online::AdType type = online::AdType::Interstitial;
    std::uint64_t frame = 0;
    Action complete;
    MessageAction failed;
    bool answered = false;
  };
  struct Display {
    online::AdType type = online::AdType::Interstitial;
    std::string placement;
    Action watched;
    Action cancelled;
    MessageAction error;
    RewardAction reward;
    bool finished = false;
  };
  enum class Outcome { Watched, Cancelled, Failed };

  // False: the start is accepted but never answered.
  bool activates = true;
  // Requests are answered with a loaded advert as they are made.
  bool loadAtOnce = true;
  std::vector<Request> requests;
  std::vector<Display> displays;

  // Answers a request: loaded, or failed with the message.
  void Load(std::size_t index);
  void FailRequest(std::size_t index, const std::string& message);
  // Ends the advert on screen; a watched rewarded video gives its reward first.
  void Finish(std::size_t index, Outcome outcome, const std::string& message = "Show failed");
  std::size_t RequestsOf(online::AdType type) const;
  std::vector<std::uint64_t> RequestFramesOf(online::AdType type) const;

  bool Initialise(online::AdvertManager* advertManager, const std::string& appId, const std::string& securityToken,
                  const std::string& bannerId, const std::string& interstitialId, const std::string& rewardedId,
                  FlagAction onInitialised) override;
  bool Initialised() const override { return initialised_; }
  std::optional<bool> GdprApplicable() const override { return std::nullopt; }
  bool GdprAgeConfirmed() const override { return ageConfirmed_; }
  void SetGdprAgeConfirmed(bool value) override { ageConfirmed_ = value; }
  bool GdprConsentGiven() const override { return consentGiven_; }
  void SetGdprConsentGiven(bool value) override { consentGiven_ = value; }
  bool CcpaDoNotSell() const override { return false; }
  void SetCcpaDoNotSell(bool value) override { (void)value; }
  void OnFrame() override {}
  void OnPauseChanged(bool paused) override { (void)paused; }
  void SetUserId(const std::string& userId) override { (void)userId; }
  ClickedEventType& ClickedEvent() override { return clicked_; }
  AvailabilityEventType& AvailabilityEvent() override { return availability_; }
  void SetSegment(bool paying, double value, const std::string& customSegment) override;
  void RequestGdprConsent(Action onComplete) override {
    if (onComplete) onComplete();
  }
  void AddTestDevice(online::AdTestDeviceType type, const std::string& deviceId) override { (void)type, (void)deviceId; }
  bool IsAdOfTypeSupported(online::AdType adType) const override { return adType != online::AdType::OfferWall; }
  bool IsAdOfTypeRequested(online::AdType adType) const override;
  bool HasAdOfType(online::AdType adType) const override { return loaded_.contains(adType); }
  bool IsAdOfTypeCapped(online::AdType adType, const std::string& placement, Action uncappedAction) override;
  bool DisplayingAdOfType(online::AdType adType) const override { return displaying_.contains(adType); }
  bool HidingAdOfType(online::AdType adType) const override { return hidden_.contains(adType); }
  void RequestAd(online::AdType adType, Action complete, MessageAction failed) override;
  void DisplayAd(online::AdType adType, Action adFullyWatched, Action userCancelled, MessageAction completionError,
                 RewardAction rewardGiven, const std::string& placement) override;
  void HideAd(online::AdType adType, bool hidden) override;
  void CloseAd(online::AdType adType) override { displaying_.erase(adType); }
  online::BannerPosition BannerPosition() const override { return online::BannerPosition::Bottom; }
  void SetBannerPosition(online::BannerPosition position) override { (void)position; }
  void SetBannerPlacement(const std::string& placement) override { (void)placement; }

  std::set<std::string> cappedPlacements;

 private:
  bool initialised_ = false;
  bool ageConfirmed_ = false;
  bool consentGiven_ = false;
  std::set<online::AdType> loaded_;
  std::set<online::AdType> displaying_;
  std::set<online::AdType> hidden_;
  ClickedEventType clicked_;
  AvailabilityEventType availability_;
};

// The basic tier (through the standalone tier) with hooks the test scripts.
class TiersGameManager final : public StandaloneTemplateGameManager {
  TV_REFLECTABLE(TiersGameManager);

 public:
  // Read when the manager needs them; set before the start.
  struct Script {
    float maximumAdvertWaitTime = 5.0f;
    std::function<bool()> canStartGame;
    std::function<void()> setupScene;
    std::function<bool()> gameReady;
    bool allowRequests = true;
    bool reminders = false;
  };
  static Script& script();

  TiersGameManager() = default;

  float MaximumAdvertWaitTime() const override { return script().maximumAdvertWaitTime; }
  bool CanStartGame() override;
  void SetupScene(const std::shared_ptr<framework::IScene>& scene) override;
  bool GetIsGameReady() override;
  bool AllowRequestAdvert(AdType type) const override;
  bool ShowReminderNotifications() const override { return script().reminders; }
  bool SoundEnabled() const override { return soundEnabled; }
  void SetSoundEnabled(bool enabled) override;
  void ShowEnableNotificationsRequest(const std::string& title, const std::string& body,
                                      const std::string& button) override;

  bool soundEnabled = true;
  int setupSceneCalls = 0;
  std::vector<std::string> enableRequestsShown;
  // Real seconds since start-up at the end of asset loading, and at SetupScene.
  std::optional<double> assetsCompleteTime;
  std::optional<double> setupSceneTime;
  std::uint64_t assetsCompleteFrame = 0;
  std::uint64_t setupSceneFrame = 0;

 protected:
  void OnAssetLoadingComplete(const std::shared_ptr<framework::IScene>& scene) override;
};

class GameManagerFixture : public TemplateStartupFixture {
 protected:
  static constexpr const char* kTiersScene = "TiersStartup";

  GameManagerFixture();
  ~GameManagerFixture() override;

  // A new engine over an empty preference store (a case of a table starts from nothing stored).
  void FreshStart();
  // The platform the advert manager will make (none: no advert platform).
  void UsePlatform(std::shared_ptr<ScriptedAdvertPlatform> platform);
  // Boots the standalone start-up with the scripted game manager and runs
  // until the scene's assets have loaded.
  void StartTiers();
  // Runs until the start routine removed the splash (or fails the test).
  void RunUntilStarted(double seconds = 10.0);

  TiersGameManager& Game();
  online::AdvertManager& Adverts();
  BaseTemplateExperimentManager& Experiments();
  StandaloneTemplateInitialiser& TiersInitialiser();
  // Sets experiment variables as the remote configuration does: SetVariable
  // adds one key to the remote configuration, SetVariables replaces it (keys
  // left out return to their defaults). The configuration the analytics SDK
  // brings at its start has arrived first, so it cannot undo them.
  void SetVariable(const std::string& id, const std::string& value);
  void SetVariables(const std::map<std::string, std::string>& values);
  std::uint64_t FrameCount() { return engine().Times().frameCount; }
  double RealTime() { return engine().Times().realTime; }

  std::shared_ptr<ScriptedAdvertPlatform> platform;

 private:
  std::map<std::string, std::string> remoteValues_;
};

}  // namespace tv::tmpl::testing
