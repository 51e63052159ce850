// The basic tier: the start of the game, the advert policy, the busy and
// overlay panels, sound muting and the reminder notifications.
//
// The start-of-game routine runs once the scene's assets have loaded, one step
// per frame: it waits for the advert platform (at most MaximumAdvertWaitTime
// seconds of real time), runs the consent step, waits for the first advert
// requests (the same deadline), waits for CanStartGame, sets the scene up,
// waits for GetIsGameReady, then removes the splash. A failure of the game's
// hooks goes to the initialiser's boot-error report and the splash stays.
//
// Busy and mute tokens are reference-counted through the sets of live
// tokens: the first live token shows the busy panel (or silences the
// listener), the release of the last one restores it. A token is released
// when disposed or when its last handle goes; disposing twice is harmless.
//
// The sound has two controls whose product is what plays: muting drives the
// listener gain (restored to SoundVolume), the player's sound setting drives
// the master volume, so an advert ending never switches the sound back on.
//
// The advert policy lives in basic_template_game_manager_adverts.cpp. Main
// thread only; advert callbacks that arrive after shutdown are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/analytics/analytics_manager.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/engine/step_routine.hpp"
#include "template/gamemanager/base_template_game_manager.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::framework {
class DebugManager;
class IAssetHandle;
class IScene;
}  // namespace tv::framework

namespace tv::tmpl {

class UiDataPanelBusy;
class UiDataPanelOverlay;

class BasicTemplateGameManager : public BaseTemplateGameManager {
  TV_REFLECTABLE(BasicTemplateGameManager);

 public:
  class BusyPanel;
  class OverlayPanel;
  class BusyBlocker;
  class SoundMute;
  using BusyToken = std::shared_ptr<BusyBlocker>;
  using MuteToken = std::shared_ptr<SoundMute>;

  using AdType = online::AdType;
  using Action = std::function<void()>;
  using MessageAction = std::function<void(const std::string&)>;
  using UncappedAction = std::function<void()>;

  static constexpr const char* ScheduledReminderNotificationsKey =
      "BasicTemplateGameManager_ScheduledReminderNotifications";
  static constexpr const char* BusySceneName = "uiscene_busy";
  static constexpr const char* OverlaySceneName = "uiscene_overlay";
  static constexpr const char* ReminderChannel = "reminder";

  // Seconds between timed advert requests (unscaled time).
  static constexpr float AdvertRequestInterval = 10.0f;
  // Seconds of game time after a shown or cancelled advert before its type is requested again.
  static constexpr float AdvertReRequestDelay = 1.0f;
  // Simulated adverts: a shown one stays unavailable this long; the banner
  // becomes available this long after its first request; nothing is
  // available in the first DebugAdvertBlackout seconds of every
  // DebugAdvertCycle; one lasts DebugAdvertDuration seconds on screen.
  static constexpr float DebugAdvertUnavailableTime = 25.0f;
  static constexpr float DebugBannerDelay = 15.0f;
  static constexpr float DebugAdvertCycle = 30.0f;
  static constexpr float DebugAdvertBlackout = 5.0f;
  static constexpr float DebugAdvertDuration = 1.5f;

  ~BasicTemplateGameManager() override;

  // ---- virtual operations ----
  // The prefix of the game manager's own preference keys.
  virtual std::string GameManagerKey() const = 0;
  // Seconds of real time the start waits for the advert platform and its first requests.
  virtual float MaximumAdvertWaitTime() const { return 5.0f; }
  // The "rvs_bypassed" switch, or the segment matches "byp_rvs_seg".
  virtual bool BypassRewardedVideos() const;
  virtual bool CanStartGame() { return true; }
  virtual bool ShowReminderNotifications() const { return false; }
  // The player's sound setting; it drives the master volume (SetMasterVolume).
  virtual bool SoundEnabled() const = 0;
  virtual void SetSoundEnabled(bool enabled) = 0;
  // Step 8 of the start: SetupNotifications in this tier.
  virtual void SetupScene(const std::shared_ptr<framework::IScene>& scene);
  // Registers the reminder channel when ShowReminderNotifications.
  virtual void SetupNotifications();
  virtual void OnAdvertManagerAdvertAvailable(AdType type, bool available);
  virtual bool GetIsGameReady() { return true; }
  virtual bool CanShowInterstitial(AdvertServedReason reason);
  virtual bool CanShowVideoReward(const std::string& placement);
  virtual bool CanShowAdvert(AdType type);
  virtual bool IsAdvertCapped(AdType type, const std::string& placement, UncappedAction onUncapped);
  // Whether this tier requests adverts of the type at all: none in this tier.
  virtual bool AllowRequestAdvert(AdType type) const;
  virtual bool InterstitialApplicable();
  // The entry of every rewarded video: false when none can be shown now.
  virtual bool ShowVideoReward(AdvertServedReason reason, Action onComplete, Action onCancelled,
                               MessageAction onFailed, const std::string& placement = {});
  virtual bool GdprBasicWelcome() const { return true; }

  TemplateUiManager* UiManager() const override;
  framework::DebugManager* DebugManager() const;

  // TemplateAnalyticsManager::LogGameEvent.
  void LogAnalytics(const std::string& eventName, online::AnalyticsEventData eventData = {});

  // ---- start of game ----
  // Real seconds since start-up at which the scene was set up; 0 before.
  float GameStartTime() const { return gameStartTime_; }
  // The routine has removed the splash.
  bool GameStarted() const { return gameStarted_; }
  // The routine is running (from asset loading until it ends or fails).
  bool StartingGame() const;

  // ---- consent ----
  // Analytics on or off by the stored answers, then the advert consent.
  void UpdateGdpr();
  bool AcceptedGdprAnalytics() const;
  bool GdprAgeConfirmed() const;
  bool AcceptedGdprAds() const;
  bool AcceptedAllGdpr() const { return AcceptedGdprAnalytics() && AcceptedGdprAds(); }
  bool CompletedGdpr() const;
  bool CcpaDoNotSell() const;
  // A consent panel is loading or on screen.
  bool ShowingGdpr() const { return false; }

  // ---- busy, overlay and sound ----
  // The first live token shows the busy panel; `solid` makes it solid until
  // the last token goes; a message (none: unchanged) replaces the shown one.
  BusyToken SetBusy(bool solid = false, const std::optional<std::string>& message = std::nullopt);
  void UnsetBusy(BusyBlocker& token);
  bool Busy() const { return !busyBlockerSet_.empty(); }
  BusyPanel* busyPanel() const { return busyPanel_.get(); }
  OverlayPanel* bannerPanel() const { return bannerPanel_.get(); }

  // The first live token silences the listener; the last one's release
  // restores the listener gain to SoundVolume.
  MuteToken MuteSound();
  void Unmute(SoundMute& token);
  bool SoundMuted() const { return !soundMuteSet_.empty(); }
  // The listener gain to restore; applied at once unless muted.
  float SoundVolume() const { return soundVolume_; }
  void SetSoundVolume(float volume);
  // The engine's master volume, which the sound setting writes.
  static float MasterVolume();
  static void SetMasterVolume(float volume);

  // ---- advert policy ----
  bool IsAdvertBlocked(AdType type) const;
  bool HasAdvert(AdType type) const;
  void RequestAdverts();
  void RequestAdvert(AdType type);
  // After `delay` seconds of game time; dropped while one is pending.
  void RequestAdvert(AdType type, float delay);
  bool DelayedAdvertRequestPending() const;
  bool ShowInterstitial(AdvertServedReason reason, Action onComplete, MessageAction onFailed);
  bool DisplayAdvert(AdType type, AdvertServedReason reason, Action completeAction, Action cancelledAction,
                     MessageAction failedAction, const std::string& placement = {});
  // Real seconds since start-up at which the last advert shown through the policy ended.
  float AdvertShownTime() const { return advertShownTime_; }
  void ResetAdvertShownTime();
  void RegisterVideoRewardButton(const std::string& placement);

  bool BannerVisible();
  void SetBannerVisible(bool visible);
  void SetBannerBackgroundVisible(bool visible);
  void SetBannerBackgroundColour(const platform::Color& colour);
  void ResetBannerBackgroundColour();

  // Simulated adverts instead of the advert manager's (inside the editor, or switched on).
  bool ShowDebugAdverts() const { return showDebugAdverts_; }
  void SetShowDebugAdverts(bool show);
  bool DebugAdvertShowing() const;

  platform::Event<AdType, bool> AdvertAvailabilityHasChanged;
  platform::Event<bool> VideoRewardAvailabilityHasChanged;
  platform::Event<bool> BannerAvailabilityHasChanged;
  platform::Event<bool> BannerVisibilityHasChanged;

  // ---- reminders ----
  void ScheduleReminderNotifications();

 protected:
  BasicTemplateGameManager();

  void OnCreate() override;
  void OnInitialise() override;
  void OnActivate(bool firstActivation) override;
  void OnDeactivate() override;
  void OnShutdown() override;
  void OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) override;
  void OnAssetLoadingComplete(const std::shared_ptr<framework::IScene>& scene) override;
  void OnPause(bool paused) override;
  // The advert request timer and the simulated adverts' availability.
  void Tick() override;

  // The start of the game, one step per frame.
  platform::StepRoutine StartGameRoutine(std::shared_ptr<framework::IScene> scene);
  // Real seconds since start-up.
  static float RealTime();

 private:
  // Every callback handed out holds it weakly; it goes at shutdown, so a late
  // callback finds no manager.
  struct Life {
    BasicTemplateGameManager* manager;
  };
  std::weak_ptr<Life> WeakLife() const { return life_; }
  void ApplyListenerVolume();
  void OnVideoRewardAvailabilityChange(bool available);
  void OnNoAdsModeChanged(bool enabled);
  void DebugAdvertAvailabilityStep();
  platform::StepRoutine DelayedRequestRoutine(AdType type, float delay);
  platform::StepRoutine DebugAdvertRoutine(AdType type, std::string placement, Action completeAction,
                                           Action cancelledAction, MuteToken mute);
  platform::StepRoutine BypassRoutine(Action onComplete);
  // The analytics of the policy (nothing without an analytics manager).
  bool FirstSession() const;
  void LogAdvertRequested(AdType type);
  void LogAdvertLoaded(AdType type);
  void LogAdvertRequestFailed(AdType type, const std::string& message);
  void LogAdvertStarted(AdType type, AdvertServedReason reason, const std::string& placement);
  void LogAdvertServed(AdType type, AdvertServedReason reason, AdvertServedStatus status,
                       const std::string& message, const std::string& placement);
  void LogAdvertReward(const std::string& placement);
  void LogRewardedAdvertButtonDelay(const std::string& placement, double delay);

  std::shared_ptr<Life> life_;
  float gameStartTime_ = 0;
  bool gameStarted_ = false;
  platform::RoutineHandle startRoutine_;

  // Sound.
  float soundVolume_ = 1.0f;
  std::set<SoundMute*> soundMuteSet_;

  // Panels and busy tokens.
  std::shared_ptr<BusyPanel> busyPanel_;
  std::shared_ptr<OverlayPanel> bannerPanel_;
  std::set<BusyBlocker*> busyBlockerSet_;

  // Advert policy.
  float advertShownTime_ = 0;
  float advertRequestTimer_ = 0;
  platform::RoutineHandle delayedRequest_;
  bool bannerHidden_ = false;
  bool previousBannerVisible_ = false;
  std::map<std::string, double> videoRewardButtonMap_;
  std::set<std::string> videoRewardAvailableSet_;
  bool showDebugAdverts_ = false;
  std::map<AdType, float> debugAdvertShownTimeMap_;
  std::set<AdType> debugAdvertReadySet_;
  std::set<AdType> debugAdvertRequestedSet_;
  float debugBannerRequestTime_ = 0;
  platform::RoutineHandle debugAdvertRoutine_;

  // Subscriptions.
  platform::Delegate<void(AdType, bool)> advertAvailableHandler_;
  platform::Delegate<void(bool)> videoRewardAvailabilityHandler_;
  platform::Delegate<void(bool)> noAdsModeHandler_;
  platform::Ref<online::AdvertManager> subscribedAdvertManager_;
};

// The busy panel (UI scene "uiscene_busy"): a message over a background that
// blocks input.
class BasicTemplateGameManager::BusyPanel : public ui::UiManager::Panel {
 public:
  BusyPanel(ui::UiManager::SceneRef scene, ui::UiDataStorage* data, std::vector<ui::UiDataStorage*> secondaryData);

  UiDataPanelBusy* PanelData() const;
  // Hidden.
  void Setup();

  bool Visible() const { return visible_; }
  // The canvas is disabled exactly when not visible; hiding also unsets the message.
  void SetVisible(bool visible);
  // Solid: a black background of alpha 1.0, else 0.5.
  bool Solid() const;
  void SetSolid(bool solid);
  // The text as a localisation key; empty unsets it.
  void SetMessage(const std::string& message);
  const std::string& Message() const { return message_; }

  bool disabled = false;

 private:
  bool visible_ = false;
  bool solid_ = false;
  std::string message_;
};

// The overlay panel (UI scene "uiscene_overlay"): the banner's placeholder,
// its background and the debug banner.
class BasicTemplateGameManager::OverlayPanel : public ui::UiManager::Panel {
 public:
  OverlayPanel(ui::UiManager::SceneRef scene, ui::UiDataStorage* data, std::vector<ui::UiDataStorage*> secondaryData);
  ~OverlayPanel() override;

  UiDataPanelOverlay* PanelData() const;
  // Shows the placeholder per the manager's BannerVisible, the debug banner
  // per its simulated adverts, hides the background and follows the banner's
  // visibility until shut down.
  void Setup(BasicTemplateGameManager* owner);

  void SetBannerVisible(bool visible);
  bool BannerVisible() const;
  void SetBannerBackgroundVisible(bool visible);
  void SetBannerBackgroundColour(const platform::Color& colour);
  void ResetBannerBackgroundColour();
  void SetDebugBannerVisible(bool visible);
  bool DebugBannerVisible() const;

  void OnShutdown() override;

 private:
  platform::Ref<BasicTemplateGameManager> owner_;
  platform::Delegate<void(bool)> visibilityHandler_;
};

// A live busy token. Dispose (or the last handle going) releases it once.
class BasicTemplateGameManager::BusyBlocker {
 public:
  explicit BusyBlocker(BasicTemplateGameManager& owner);
  ~BusyBlocker();
  BusyBlocker(const BusyBlocker&) = delete;
  BusyBlocker& operator=(const BusyBlocker&) = delete;

  void Dispose();
  bool Disposed() const { return disposed_; }

 private:
  platform::Ref<BasicTemplateGameManager> owner_;
  bool disposed_ = false;
};

// A live mute token. Dispose (or the last handle going) releases it once.
class BasicTemplateGameManager::SoundMute {
 public:
  explicit SoundMute(BasicTemplateGameManager& owner);
  ~SoundMute();
  SoundMute(const SoundMute&) = delete;
  SoundMute& operator=(const SoundMute&) = delete;

  void Dispose();
  bool Disposed() const { return disposed_; }

 private:
  platform::Ref<BasicTemplateGameManager> owner_;
  bool disposed_ = false;
};

}  // namespace tv::tmpl
