/*
 * Takes a game from loaded assets to play. Asset loading completes, advert activation begins, and
 * a frame-by-frame routine waits for adverts and consent, then for the game's own hooks, before it
 * starts notifications and drops the splash. Alongside, it hands out tokens that hold the busy
 * panel up or the sound off until the last one is released. Consent answers live in the save store
 * and UpdateGdpr passes them on to analytics and adverts. Asynchronous callbacks reach the manager
 * through a weak pointer to life_, which shutdown resets.
 */
#include "template/gamemanager/basic_template_game_manager.hpp"

#include <cstdio>
#include <exception>
#include <utility>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/save/save_game_manager.hpp"
#include "online/adverts/advert_manager.hpp"
#include "platform/av/audio_device.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/startup/base_template_initialiser.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl {

// life_ carries the raw manager pointer for asynchronous callbacks. They capture a weak_ptr and
// lock it when they run, so resetting life_ cuts them off without having to cancel them.
BasicTemplateGameManager::BasicTemplateGameManager() : life_(std::make_shared<Life>(Life{this})) {}

BasicTemplateGameManager::~BasicTemplateGameManager() {
  // Tokens that outlive the manager find it gone (their handles read none).
  busyBlockerSet_.clear();
  soundMuteSet_.clear();
}

float BasicTemplateGameManager::RealTime() { return platform::Time::RealTimeSinceStartUp(); }

TemplateUiManager* BasicTemplateGameManager::UiManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->uiManager() : nullptr;
}

framework::DebugManager* BasicTemplateGameManager::DebugManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->debugManager() : nullptr;
}

// The event is dropped, not queued, when there is no analytics manager.
void BasicTemplateGameManager::LogAnalytics(const std::string& eventName, online::AnalyticsEventData eventData) {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) {
    analytics->LogGameEvent(eventName, std::move(eventData));
  }
}

// ---- life cycle ----

void BasicTemplateGameManager::OnCreate() {
  BaseTemplateGameManager::OnCreate();
  // Takes over the listener's current gain, so the first unmute returns to that level unless
  // SetSoundVolume has changed it.
  soundVolume_ = platform::AudioListener::Volume();
}

void BasicTemplateGameManager::OnInitialise() {
  BaseTemplateGameManager::OnInitialise();
  if (platform::Engine::Current().Device().Config().is_editor) showDebugAdverts_ = true;
  // One reading of the clock is shared, so the four advert types start from the same shown time.
  const float now = RealTime();
  for (AdType type : {AdType::Interstitial, AdType::OfferWall, AdType::VideoReward, AdType::Banner}) {
    debugAdvertShownTimeMap_[type] = now;
  }
  videoRewardButtonMap_.clear();
  videoRewardAvailableSet_.clear();
  // The delegate is kept in a member because OnShutdown has to remove this same handler from the
  // event; the same holds for noAdsModeHandler_.
  videoRewardAvailabilityHandler_ = platform::Delegate<void(bool)>(this, [this](bool available) {
    OnVideoRewardAvailabilityChange(available);
  });
  VideoRewardAvailabilityHasChanged += videoRewardAvailabilityHandler_;
  noAdsModeHandler_ = platform::Delegate<void(bool)>(this, [this](bool enabled) { OnNoAdsModeChanged(enabled); });
  NoAdsModeHasChanged += noAdsModeHandler_;
}

void BasicTemplateGameManager::OnActivate(bool firstActivation) {
  BaseTemplateGameManager::OnActivate(firstActivation);
  if (online::AdvertManager* adverts = AdvertManager()) {
    advertAvailableHandler_ = platform::Delegate<void(AdType, bool)>(
        this, [this](AdType type, bool available) { OnAdvertManagerAdvertAvailable(type, available); });
    adverts->AdvertHasBecomeAvailable += advertAvailableHandler_;
    // Remembers which manager was subscribed to. AdvertManager() looks the service up afresh, so
    // at deactivation it could answer none or another one, and the handler would stay attached
    // here.
    subscribedAdvertManager_ = platform::Ref<online::AdvertManager>(adverts);
  }
}

void BasicTemplateGameManager::OnDeactivate() {
  if (online::AdvertManager* adverts = subscribedAdvertManager_.get()) {
    adverts->AdvertHasBecomeAvailable -= advertAvailableHandler_;
  }
  subscribedAdvertManager_.reset();
  // A delayed request must not fire while the manager is inactive; clearing the handle afterwards
  // keeps a later deactivation from stopping it again.
  if (delayedRequest_) StopRoutine(delayedRequest_);
  delayedRequest_ = {};
  BaseTemplateGameManager::OnDeactivate();
}

void BasicTemplateGameManager::OnShutdown() {
  VideoRewardAvailabilityHasChanged -= videoRewardAvailabilityHandler_;
  NoAdsModeHasChanged -= noAdsModeHandler_;
  // Callbacks still out (advert outcomes, panel loads) find no manager from now on.
  life_.reset();
  busyPanel_.reset();
  bannerPanel_.reset();
  BaseTemplateGameManager::OnShutdown();
}

void BasicTemplateGameManager::OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  BaseTemplateGameManager::OnLoadSceneAssets(parentHandle);
  TemplateUiManager* ui = UiManager();
  // Without a UI manager neither panel is loaded, so the code that uses busyPanel_ has to cope
  // with it being null.
  if (ui == nullptr) return;
  std::weak_ptr<Life> life = life_;
  auto busy = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<BusyPanel>>>(
      [life](const std::shared_ptr<BusyPanel>& panel) {
        auto alive = life.lock();
        if (!alive || !panel) return;
        alive->manager->busyPanel_ = panel;
        panel->Setup();
        // A token taken while the panel was loading shows it now.
        if (alive->manager->Busy()) panel->SetVisible(true);
      });
  ui->ui::UiManager::Load<BusyPanel>(BusySceneName, busy, parentHandle, nullptr, false, true);
  auto overlay = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<OverlayPanel>>>(
      [life](const std::shared_ptr<OverlayPanel>& panel) {
        auto alive = life.lock();
        if (!alive || !panel) return;
        alive->manager->bannerPanel_ = panel;
        panel->Setup(alive->manager);
      });
  ui->ui::UiManager::Load<OverlayPanel>(OverlaySceneName, overlay, parentHandle, nullptr, false, true);
}

void BasicTemplateGameManager::OnAssetLoadingComplete(const std::shared_ptr<framework::IScene>& scene) {
  BaseTemplateGameManager::OnAssetLoadingComplete(scene);
  std::weak_ptr<Life> life = life_;
  // Activation is started before the start routine, which polls its outcome through Activated()
  // and Failed(). The completion callback may come after shutdown, hence the weak pointer.
  InitialiseAdvertManager(
      [life] {
        if (auto alive = life.lock()) alive->manager->RequestAdverts();
      },
      nullptr);
  startRoutine_ = StartRoutine(StartGameRoutine(scene));
}

void BasicTemplateGameManager::OnPause(bool paused) {
  BaseTemplateGameManager::OnPause(paused);
  // Runs on resume only, and not before the start routine has initialised the service. The delays
  // count from the moment of the call, so a resume asks for the last reminder 96 hours from then.
  if (!paused && NotificationManagerInitialised()) ScheduleReminderNotifications();
}

// False before the routine starts as well as after it ends, so it does not tell whether the game
// has started; gameStarted_ records that.
bool BasicTemplateGameManager::StartingGame() const { return startRoutine_.IsRunning(); }

// ---- start of game ----

platform::StepRoutine BasicTemplateGameManager::StartGameRoutine(std::shared_ptr<framework::IScene> scene) {
  // One deadline covers both advert waits. If the maximum is 10 seconds and activation takes 7,
  // the pending requests get at most 3, less whatever the consent step used. The consent wait
  // itself has no limit, since it depends on the player.
  const float abortTime = RealTime() + MaximumAdvertWaitTime();
  online::AdvertManager* adverts = AdvertManager();
  if (adverts == nullptr || !adverts->Available()) {
    // Without a platform no law applies and nothing can be requested.
    co_yield platform::NextFrame{};
  } else {
    // Held as a handle and tested again on each pass, because the advert manager can go away
    // between two frames.
    platform::Ref<online::AdvertManager> advertRef(adverts);
    while (advertRef && !advertRef->Activated() && !advertRef->Failed() && RealTime() < abortTime) {
      co_yield platform::NextFrame{};
    }
    // The consent step: the stored answers go to analytics and the advert
    // manager, which becomes ready and requests the first adverts.
    if (advertRef) UpdateGdpr();
    while (ShowingGdpr()) co_yield platform::NextFrame{};
    while (advertRef && advertRef->RequestCount() > 0 && RealTime() < abortTime) co_yield platform::NextFrame{};
    co_yield platform::NextFrame{};
  }

  // A failure of the game's hooks goes to the boot-error report; the routine
  // ends there and the splash stays.
  try {
    while (!CanStartGame()) co_yield platform::NextFrame{};
  } catch (...) {
    if (framework::IInitialiser* current = initialiser()) current->InitialisationException(std::current_exception());
    throw;
  }

  try {
    // Set before SetupScene so that an override can already read the start time.
    gameStartTime_ = RealTime();
    SetupScene(scene);
  } catch (...) {
    if (framework::IInitialiser* current = initialiser()) current->InitialisationException(std::current_exception());
    throw;
  }

  try {
    while (!GetIsGameReady()) co_yield platform::NextFrame{};
  } catch (...) {
    if (framework::IInitialiser* current = initialiser()) current->InitialisationException(std::current_exception());
    throw;
  }

  // Must follow SetupScene: channels are registered there, and RegisterNotificationChannel raises
  // once the service was initialised with channels. Reminders come next because they are sent on
  // one of those channels.
  InitialiseNotificationManager();
  ScheduleReminderNotifications();
  if (BaseTemplateInitialiser* initialiser = TemplateInitialiser()) initialiser->UnloadLogoSplash();
  gameStarted_ = true;
}

void BasicTemplateGameManager::SetupScene(const std::shared_ptr<framework::IScene>& scene) {
  (void)scene;
  // An override that does not call this version leaves the reminder channel unregistered.
  SetupNotifications();
}

void BasicTemplateGameManager::SetupNotifications() {
  if (!ShowReminderNotifications()) return;
  RegisterNotificationChannel(ReminderChannel, "reminder_name", "reminder_description", NotificationStyle::Popup,
                              false, false, false, false, NotificationPrivacy::Public, {});
}

// ---- consent ----

bool BasicTemplateGameManager::AcceptedGdprAnalytics() const {
  // Until the player has answered, GdprBasicWelcome() decides the result. The key is built from
  // GameManagerKey(), for example "Game" gives "Game_GDPRAnalytics"; changing either part makes
  // stored answers unreadable. The store look-up raises InvalidOperationException without a save
  // store.
  return SaveGameManager().GetBoolean(GameManagerKey() + "_GDPRAnalytics", GdprBasicWelcome());
}

bool BasicTemplateGameManager::GdprAgeConfirmed() const {
  return SaveGameManager().GetBoolean(GameManagerKey() + "_GDPRAge", GdprBasicWelcome());
}

bool BasicTemplateGameManager::AcceptedGdprAds() const {
  // Stored as an integer, unlike the other answers: 0 is a refusal and any other value counts as
  // acceptance.
  return SaveGameManager().GetInt(GameManagerKey() + "_GDPRAds", GdprBasicWelcome() ? 1 : 0) != 0;
}

bool BasicTemplateGameManager::CompletedGdpr() const {
  // Defaults to false whatever GdprBasicWelcome() says, so default answers are not mistaken for a
  // completed consent step.
  return SaveGameManager().GetBoolean(GameManagerKey() + "_GDPR", false);
}

bool BasicTemplateGameManager::CcpaDoNotSell() const {
  return SaveGameManager().GetBoolean(GameManagerKey() + "_CCPADoNotSell", false);
}

void BasicTemplateGameManager::UpdateGdpr() {
  if (tmpl::TemplateAnalyticsManager* analytics = AnalyticsManager()) {
    online::AnalyticsManager& base = *analytics;
    // A refusal counts only where GDPR applies; elsewhere analytics is activated without looking
    // at the stored answer.
    if (!GdprApplicable() || AcceptedGdprAnalytics()) {
      base.Activate();
    } else {
      base.Deactivate();
    }
  }
  if (online::AdvertManager* adverts = AdvertManager()) adverts->UpdateConsent(GdprAgeConfirmed(), AcceptedGdprAds());
}

// ---- busy and sound ----

BasicTemplateGameManager::BusyToken BasicTemplateGameManager::SetBusy(bool solid,
                                                                      const std::optional<std::string>& message) {
  // Must be tested before the new token is inserted, as an empty set is what marks the change from
  // idle to busy. With a token already out, the panel is visible and only its solidity or message
  // may change.
  if (busyBlockerSet_.empty() && busyPanel_) busyPanel_->SetVisible(true);
  if (busyPanel_) {
    if (solid) busyPanel_->SetSolid(true);
    if (message) busyPanel_->SetMessage(*message);
  }
  auto token = std::make_shared<BusyBlocker>(*this);
  // The set holds raw pointers and does not own the tokens. The caller must keep the returned
  // token, since dropping its last reference disposes it and ends the busy state at once.
  busyBlockerSet_.insert(token.get());
  return token;
}

void BasicTemplateGameManager::UnsetBusy(BusyBlocker& token) {
  // A token that is not in the set changes nothing. With two tokens out, releasing the first
  // leaves one and the panel stays; releasing the second hides it and resets solidity and message
  // for the next use.
  if (busyBlockerSet_.erase(&token) == 0) return;
  if (!busyBlockerSet_.empty() || !busyPanel_) return;
  busyPanel_->SetVisible(false);
  busyPanel_->SetSolid(false);
  busyPanel_->SetMessage("");
}

BasicTemplateGameManager::MuteToken BasicTemplateGameManager::MuteSound() {
  auto token = std::make_shared<SoundMute>(*this);
  soundMuteSet_.insert(token.get());
  // Applied after the insertion, because the gain is worked out from whether the sound is muted.
  // With a volume of 0.8 and two tokens, the gain is 0 until both are released, then 0.8 again.
  ApplyListenerVolume();
  return token;
}

void BasicTemplateGameManager::Unmute(SoundMute& token) {
  if (soundMuteSet_.erase(&token) == 0) return;
  ApplyListenerVolume();
}

void BasicTemplateGameManager::SetSoundVolume(float volume) {
  // Kept even while muted: the listener stays at 0 and the new volume takes effect when the last
  // mute is released.
  soundVolume_ = volume;
  ApplyListenerVolume();
}

void BasicTemplateGameManager::ApplyListenerVolume() {
  // Only the listener gain: the player's sound setting is the master volume.
  platform::AudioListener::SetVolume(SoundMuted() ? 0.0f : soundVolume_);
}

float BasicTemplateGameManager::MasterVolume() { return platform::AudioListener::MasterVolume(); }
void BasicTemplateGameManager::SetMasterVolume(float volume) { platform::AudioListener::SetMasterVolume(volume); }

BasicTemplateGameManager::BusyBlocker::BusyBlocker(BasicTemplateGameManager& owner) : owner_(&owner) {}
BasicTemplateGameManager::BusyBlocker::~BusyBlocker() { Dispose(); }

void BasicTemplateGameManager::BusyBlocker::Dispose() {
  // Makes an explicit Dispose followed by the destructor release the token once.
  if (disposed_) return;
  disposed_ = true;
  if (BasicTemplateGameManager* owner = owner_.get()) owner->UnsetBusy(*this);
}

BasicTemplateGameManager::SoundMute::SoundMute(BasicTemplateGameManager& owner) : owner_(&owner) {}
BasicTemplateGameManager::SoundMute::~SoundMute() { Dispose(); }

void BasicTemplateGameManager::SoundMute::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The owner handle reads none once the manager is gone, so a late release does nothing.
  if (BasicTemplateGameManager* owner = owner_.get()) owner->Unmute(*this);
}

// ---- reminders ----

void BasicTemplateGameManager::ScheduleReminderNotifications() {
  if (!ShowReminderNotifications()) return;
  // Builds the text keys from the delay: 24 hours without a suffix gives "reminder_24h_title" and
  // "reminder_24h_body", due after 86400 seconds. The hours or suffixes cannot change without
  // matching entries in the notification sheet.
  auto schedule = [this](std::uint16_t id, int hours, bool reschedule, const std::string& suffix) {
    char hoursText[8];
    std::snprintf(hoursText, sizeof hoursText, "%02d", hours);
    const std::string stem = std::string("reminder_") + hoursText + "h_";
    ScheduleNotification(reschedule, ReminderChannel, id, hours * 3600.0, stem + "title" + suffix,
                         stem + "body" + suffix, "reminder_small", "reminder_large");
  };
  framework::SaveGameManager& store = SaveGameManager();
  // These three are scheduled once and the stored flag keeps later calls from moving them. The
  // flag is written after the scheduling, so while notifications are off it stays unset and a
  // later resume tries again.
  if (NotificationsEnabled() && !store.GetBoolean(ScheduledReminderNotificationsKey, false)) {
    schedule(0, 24, true, "");
    schedule(1, 48, true, "");
    schedule(2, 72, true, "");
    store.SetBoolean(ScheduledReminderNotificationsKey, true);
  }
  // The 96-hour reminder draws a new text variant on each call; variant 2 gives
  // "reminder_96h_title_02". It has its own id, 3, so it does not collide with the fixed reminders
  // 0 to 2.
  const int variant = platform::Engine::Current().Random().Range(0, 5);
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "_%02d", variant);
  schedule(3, 96, false, suffix);
}

}  // namespace tv::tmpl
