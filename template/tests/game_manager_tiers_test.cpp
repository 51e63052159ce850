// The start of the game, the busy and mute tokens, the notification
// operations and the standalone tier, on the template's own start-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/save/save_game_manager.hpp"
#include "online/adverts/advert_manager.hpp"
#include "platform/av/audio_device.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/startup/standalone_template_initialiser.hpp"
#include "template/tests/game_manager_fixture.hpp"
#include "template/ui/template_panel_data.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Reads the device's three gains separately, because muting works on the listener and the player's
// setting on the master, while the output reflects both.
class GameManagerTiersTest : public GameManagerFixture {
 protected:
  bool SplashShown() { return TiersInitialiser().logoSplash() != nullptr; }
  float Listener() { return platform::AudioDevice::Of(engine()).ListenerVolume(); }
  float Master() { return platform::AudioDevice::Of(engine()).MasterVolume(); }
  float Output() { return platform::AudioDevice::Of(engine()).OutputVolume(); }
  // Both times are optionals, so call this only after SetupScene has run. Assets complete at 2.0
  // and a setup at 7.0 give 5.0.
  double StartDelay() { return *Game().setupSceneTime - *Game().assetsCompleteTime; }
};

// ---- the start of the game ----------------------------------------------------------

TEST_F(GameManagerTiersTest, WithoutAnAdvertPlatformTheSceneIsSetUpOneFrameAfterLoadingWithoutConsent) {
  // No platform was chosen, so StartTiers installs a factory that answers null and the advert wait
  // has nothing to wait for.
  StartTiers();
  EXPECT_TRUE(SplashShown());
  RunUntilStarted();

  // Exactly one frame, not a range: any advert wait creeping into this path would show here.
  EXPECT_EQ(Game().setupSceneFrame, Game().assetsCompleteFrame + 1);
  EXPECT_EQ(Game().setupSceneCalls, 1);
  EXPECT_FALSE(Adverts().Available());
  EXPECT_FALSE(Adverts().Ready()) << "no consent reached the advert manager";
  EXPECT_FALSE(Game().AnalyticsManager()->Activated()) << "the consent step did not run";
  EXPECT_FALSE(SplashShown());
  EXPECT_FALSE(Game().StartingGame());
  EXPECT_FLOAT_EQ(Game().GameStartTime(), static_cast<float>(*Game().setupSceneTime));
}

TEST_F(GameManagerTiersTest, APlatformThatNeverStartsHoldsTheGameForTheAdvertWaitOnly) {
  // Two different waits prove that the delay follows the manager's value and is not a constant.
  for (const float wait : {5.0f, 1.0f}) {
    SCOPED_TRACE(wait);
    FreshStart();
    TiersGameManager::script().maximumAdvertWaitTime = wait;
    auto scripted = std::make_shared<ScriptedAdvertPlatform>();
    scripted->activates = false;
    UsePlatform(scripted);
    StartTiers();
    // Having a platform is enough to be available; Activated stays false below because the
    // platform's callback never comes.
    ASSERT_TRUE(Adverts().Available());
    // Stops a tenth of a second short, at about 4.9 s of 5 or 0.9 s of 1, to show that the game is
    // still held just before its deadline.
    RunFor(wait - 0.1);
    EXPECT_EQ(Game().setupSceneCalls, 0);
    EXPECT_TRUE(SplashShown());
    RunUntilStarted(1.0);

    // The wait is a lower bound, since the deadline is noticed on a frame; a few frames of slack
    // cover the stepping.
    EXPECT_GE(StartDelay(), wait);
    EXPECT_LT(StartDelay(), wait + 4 * kFrame);
    EXPECT_FALSE(Adverts().Activated());
    EXPECT_FALSE(Adverts().Ready());
    // The consent step ran all the same: outside the data-protection regions analytics go on.
    EXPECT_TRUE(Game().AnalyticsManager()->Activated());
    EXPECT_FALSE(SplashShown());
  }
}

TEST_F(GameManagerTiersTest, OutstandingRequestsHoldTheStartUntilAnsweredOrUntilTheDeadline) {
  struct Case {
    const char* name;
    double answerAfter;  // seconds after loading; < 0: never
    double expectedDelay;
  };
  // An answer at 0.5 s must release the start at about 0.5 s. Without one the script's default
  // wait of 5 s ends it.
  for (const Case& c : {Case{"answered", 0.5, 0.5}, Case{"never answered", -1, 5.0}}) {
    SCOPED_TRACE(c.name);
    FreshStart();
    auto scripted = std::make_shared<ScriptedAdvertPlatform>();
    scripted->loadAtOnce = false;
    UsePlatform(scripted);
    StartTiers();
    // Requests are made some time after loading ends, so the test waits for the first before
    // counting them.
    ASSERT_TRUE(engine().RunUntil([&] { return Adverts().RequestCount() > 0; }, 1.0));
    EXPECT_TRUE(Adverts().Ready());
    // The idle-style manager asks for rewarded videos and interstitials, never banners.
    EXPECT_EQ(scripted->RequestsOf(online::AdType::VideoReward), 1u);
    EXPECT_EQ(scripted->RequestsOf(online::AdType::Interstitial), 1u);
    EXPECT_EQ(scripted->RequestsOf(online::AdType::Banner), 0u);

    if (c.answerAfter >= 0) {
      // Measured from the end of loading and not from now, because waiting for the requests has
      // already used some frames.
      ASSERT_TRUE(engine().RunUntil([&] { return RealTime() >= *Game().assetsCompleteTime + c.answerAfter; }, 2.0));
      EXPECT_EQ(Game().setupSceneCalls, 0);
      // The size is read again each round, so a request added by a completion callback would be
      // answered too.
      for (std::size_t i = 0; i < scripted->requests.size(); ++i) scripted->Load(i);
    }
    // Six seconds leaves room for the full 5 s wait of the unanswered case.
    RunUntilStarted(6.0);
    EXPECT_GE(StartDelay(), c.expectedDelay);
    EXPECT_LT(StartDelay(), c.expectedDelay + 5 * kFrame);
  }
}

TEST_F(GameManagerTiersTest, AFailingStartHookReportsTheBootErrorAndKeepsTheSplash) {
  struct Case {
    const char* hook;
    // A plain function pointer suffices because the arming lambdas capture nothing.
    void (*arm)(TiersGameManager::Script&);
  };
  const Case cases[] = {
      {"CanStartGame",
       [](TiersGameManager::Script& s) { s.canStartGame = []() -> bool { throw std::runtime_error("hook failed"); }; }},
      {"SetupScene", [](TiersGameManager::Script& s) { s.setupScene = [] { throw std::runtime_error("hook failed"); }; }},
      {"GetIsGameReady",
       [](TiersGameManager::Script& s) { s.gameReady = []() -> bool { throw std::runtime_error("hook failed"); }; }},
  };
  // Both reports are declared as expected before the loop, ahead of the first hook that throws.
  ExpectException("hook failed");
  ExpectError("Start-up failed at");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    FreshStart();
    // The script survives FreshStart. Without this reset the CanStartGame hook of the first case
    // would still throw in the later ones, and their own hooks would never be reached.
    TiersGameManager::script() = {};
    c.arm(TiersGameManager::script());
    StartTiers();
    // Drops what was logged so far, so the reports checked below must come from this case's hook,
    // which runs after loading.
    Log().Clear();
    RunFor(0.5);

    EXPECT_THAT(ReportedExceptions(), ::testing::Contains(HasSubstr("hook failed")));
    EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("Start-up failed at")));
    EXPECT_FALSE(Game().GameStarted());
    // A failed start is neither started nor still starting, so nothing is left running that could
    // remove the splash later.
    EXPECT_FALSE(Game().StartingGame()) << "the routine ends";
    EXPECT_TRUE(SplashShown());
  }
}

TEST_F(GameManagerTiersTest, TheGameStartsOnlyOnceItMayAndTheSplashGoesOnlyOnceItIsReady) {
  bool mayStart = false;
  bool ready = false;
  // The hooks capture the locals by reference, so flipping a flag below changes the next answer
  // without touching the script.
  TiersGameManager::script().canStartGame = [&] { return mayStart; };
  TiersGameManager::script().gameReady = [&] { return ready; };
  StartTiers();
  RunFor(0.5);
  EXPECT_EQ(Game().setupSceneCalls, 0);

  mayStart = true;
  // The first gate is now open and the second still shut: the scene gets set up, but the splash
  // stays for as long as the game is not ready.
  RunFor(0.5);
  EXPECT_EQ(Game().setupSceneCalls, 1);
  EXPECT_TRUE(SplashShown());
  EXPECT_FALSE(Game().GameStarted());

  ready = true;
  // Two frames are enough for the start routine to see the change and finish.
  Step(2);
  EXPECT_TRUE(Game().GameStarted());
  EXPECT_FALSE(SplashShown());
  EXPECT_EQ(Game().setupSceneCalls, 1) << "the scene is set up once per run";
}

// ---- busy and mute tokens --------------------------------------------------------------

TEST_F(GameManagerTiersTest, OverlappingBusyTokensKeepThePanelAndItsSolidityUntilTheLastGoes) {
  StartTiers();
  RunUntilStarted();
  BasicTemplateGameManager::BusyPanel* panel = Game().busyPanel();
  ASSERT_NE(panel, nullptr);
  UiDataPanelBusy* data = panel->PanelData();
  ASSERT_NE(data, nullptr);
  // These lambdas read the live values at each call, so the same check can be repeated after each
  // token change.
  auto canvasDisabled = [&] { return data->rootCanvas->disabled.Value(); };
  auto alpha = [&] { return data->backgroundImage->colour.Value().a; };
  // The panel's canvas populator shows and hides its root with the node.
  ASSERT_TRUE(panel->Data);
  const platform::SceneObject& root = panel->Data->sceneObject();
  EXPECT_TRUE(canvasDisabled()) << "hidden once set up";
  EXPECT_FALSE(root.IsActiveSelf());
  EXPECT_FALSE(Game().Busy());

  // The first argument asks for a solid panel, which shows as a background alpha of 1.0 against
  // 0.5 otherwise.
  auto first = Game().SetBusy(true, std::string("first"));
  EXPECT_TRUE(Game().Busy());
  EXPECT_FALSE(canvasDisabled());
  EXPECT_TRUE(root.IsActiveSelf());
  EXPECT_TRUE(panel->Solid());
  EXPECT_EQ(alpha(), 1.0f);
  EXPECT_EQ(panel->Message(), "first");

  auto second = Game().SetBusy(false, std::string("second"));
  EXPECT_TRUE(panel->Solid()) << "a later token never clears solidity";
  // Message and solidity follow different rules: the newest message replaces the old one, while
  // solidity once asked for stays.
  EXPECT_EQ(panel->Message(), "second");

  first->Dispose();
  EXPECT_TRUE(Game().Busy());
  EXPECT_FALSE(canvasDisabled());
  EXPECT_TRUE(panel->Solid()) << "the first token's solidity holds while the second lives";
  // The token was already released, so neither this call nor the reset after it may release
  // another. The live tokens go 2, 1, 1, 1 and then 0 when second is reset.
  first->Dispose();
  first.reset();
  EXPECT_TRUE(Game().Busy()) << "a second dispose removes nothing";
  EXPECT_FALSE(canvasDisabled());

  second.reset();  // the last handle going releases the token
  EXPECT_FALSE(Game().Busy());
  EXPECT_TRUE(canvasDisabled());
  EXPECT_FALSE(root.IsActiveSelf());
  // Solidity, alpha and message return to their defaults with the last token, so the next one
  // starts from a clean panel.
  EXPECT_FALSE(panel->Solid());
  EXPECT_EQ(alpha(), 0.5f);
  EXPECT_EQ(panel->Message(), "");
}

TEST_F(GameManagerTiersTest, MuteTokensSilenceTheListenerOnlyAndNeverUndoTheSoundSetting) {
  StartTiers();
  RunUntilStarted();
  EXPECT_EQ(Game().SoundVolume(), 1.0f) << "the listener gain at creation";
  // Silences the master gain alone. The listener stays at 1, which lets the later checks tell the
  // player's setting from a mute.
  Game().SetSoundEnabled(false);  // the player switches the sound off
  EXPECT_EQ(Master(), 0.0f);
  EXPECT_EQ(Listener(), 1.0f);

  auto first = Game().MuteSound();
  auto second = Game().MuteSound();
  EXPECT_TRUE(Game().SoundMuted());
  EXPECT_EQ(Listener(), 0.0f);
  // The new volume is remembered, not applied: the listener stays at 0 until the last token goes
  // and then takes 0.6, not the earlier 1.0.
  Game().SetSoundVolume(0.6f);
  EXPECT_EQ(Listener(), 0.0f) << "a volume change while muted waits for the unmute";

  first->Dispose();
  // If a repeated dispose counted twice it would cancel the second token as well, and the sound
  // would return too early.
  first->Dispose();
  EXPECT_TRUE(Game().SoundMuted());
  EXPECT_EQ(Listener(), 0.0f);
  second.reset();
  EXPECT_FALSE(Game().SoundMuted());
  EXPECT_FLOAT_EQ(Listener(), 0.6f);
  EXPECT_EQ(Master(), 0.0f) << "the advert's unmute leaves the player's setting alone";
  EXPECT_EQ(Output(), 0.0f);

  Game().SetSoundEnabled(true);
  // With the master back at 1 the output equals the listener's 0.6; with the master at 0 it was 0.
  EXPECT_FLOAT_EQ(Output(), 0.6f);
}

// ---- notifications ----------------------------------------------------------------------

TEST(NotificationIdTest, IdsHashTheChannelWithAFixedHashAndKeepBit31Clear) {
  // The hash's low 16 bits, less their top bit, form the upper half of the id and the given number
  // the lower half. "foobar" has 0xF968, which becomes 0x7968, and with 0xFFFF gives 0x7968FFFF. A
  // fixed hash keeps ids the same from run to run, which std::hash does not promise.
  struct Case {
    const char* channel;
    std::uint16_t id;
    std::int32_t expected;
  };
  // 32-bit FNV-1a: "" 0x811C9DC5, "a" 0xE40C292C, "foobar" 0xBF9CF968.
  for (const Case& c : {Case{"a", 5, 0x292C0005}, Case{"", 0, 0x1DC50000}, Case{"foobar", 0xFFFF, 0x7968FFFF}}) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(BaseTemplateGameManager::GetNotificationId(c.channel, c.id), c.expected);
    EXPECT_GE(BaseTemplateGameManager::GetNotificationId(c.channel, c.id), 0);
  }
  // The overload without a number returns the low 16 bits whole: 0xF968 keeps the top bit that the
  // combined id clears.
  EXPECT_EQ(BaseTemplateGameManager::GetNotificationId(std::string_view("foobar")), 0xF968);
  EXPECT_EQ(BaseTemplateGameManager::GetNotificationId(std::string_view("a")), 0x292C);
  // The same number in two channels must give two ids, or one channel's notification would replace
  // the other's.
  EXPECT_NE(BaseTemplateGameManager::GetNotificationId("reminder", 1),
            BaseTemplateGameManager::GetNotificationId("offline", 1));
}

TEST_F(GameManagerTiersTest, TheEnableNotificationsRequestShowsAtMostThreeTimesPerTitle) {
  StartTiers();
  RunUntilStarted();
  // Five requests for one title show three, and the separate title still gets its own, so the
  // limit is counted per title.
  for (int i = 0; i < 5; ++i) Game().RequestEnableNotifications("daily", "body", "ok");
  Game().RequestEnableNotifications("weekly", "body", "ok");
  EXPECT_THAT(Game().enableRequestsShown, ElementsAre("daily", "daily", "daily", "weekly"));
  auto counts = Game().SaveGameManager().GetDictionary<std::string, std::int32_t>(
      BaseTemplateGameManager::EnableNotificationsRequestCountKey);
  // Three, not five: a request that is refused does not raise the stored count.
  EXPECT_EQ(counts.at("daily"), 3);
  EXPECT_EQ(counts.at("weekly"), 1);
}

TEST_F(GameManagerTiersTest, ACorruptStoredRequestCountReadsAsEmptyAndIsRewritten) {
  // The inputs fail at different depths: text that does not parse, JSON that is not an object, and
  // an object whose value is not a number.
  for (const char* stored : {"not json", "[1, 2]", R"({"daily": "many"})", ""}) {
    SCOPED_TRACE(stored);
    FreshStart();
    StartTiers();
    RunUntilStarted();
    // Written as a raw string, past the dictionary interface, because that interface could not
    // store such a value.
    Game().SaveGameManager().SetString(BaseTemplateGameManager::EnableNotificationsRequestCountKey, stored);
    Game().RequestEnableNotifications("daily", "body", "ok");
    EXPECT_THAT(Game().enableRequestsShown, ElementsAre("daily"));
    auto counts = Game().SaveGameManager().GetDictionary<std::string, std::int32_t>(
        BaseTemplateGameManager::EnableNotificationsRequestCountKey);
    // A single entry with count 1 shows that the unreadable content was dropped and replaced by a
    // valid dictionary.
    EXPECT_EQ(counts.Count(), 1u);
    EXPECT_EQ(counts.at("daily"), 1);
  }
}

TEST_F(GameManagerTiersTest, ChannelsCanBeRegisteredUntilTheServiceStartsWithSome) {
  StartTiers();
  RunUntilStarted();
  // The start initialised the service without channels: registering still works.
  EXPECT_FALSE(Game().NotificationManagerInitialised());
  int ran = 0;
  // Registered before the service is there, so the callback is held and runs during the
  // initialisation below.
  Game().WhenNotificationManagerInitialised([&] { ++ran; });
  Game().RegisterNotificationChannel("offline", "offline_name", "offline_description",
                                     BaseTemplateGameManager::NotificationStyle::Popup, false, false, false, false,
                                     BaseTemplateGameManager::NotificationPrivacy::Public);
  Game().InitialiseNotificationManager();
  EXPECT_TRUE(Game().NotificationManagerInitialised());
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(Game().NotificationsService().Channels().size(), 1u);
  // The channel was registered as "offline_name"; the manager adds the "loc_notifications_"
  // prefix.
  EXPECT_EQ(Game().NotificationsService().Channels()[0].name, "loc_notifications_offline_name");

  Game().WhenNotificationManagerInitialised([&] { ++ran; });
  EXPECT_EQ(ran, 2) << "runs at once once the service is there";
  // Caught by hand instead of with EXPECT_THROW because the message text is checked too. FAIL
  // covers the case where nothing is thrown.
  try {
    Game().RegisterNotificationChannel("late", "late_name", "late_description",
                                       BaseTemplateGameManager::NotificationStyle::Popup, false, false, false, false,
                                       BaseTemplateGameManager::NotificationPrivacy::Public);
    FAIL() << "registered after the service started";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(),
                 "RegisterNotificationChannel must be called after this manager is initialised and before the "
                 "notification manager is initialised");
  }
}

TEST_F(GameManagerTiersTest, RemindersRegisterTheirChannelAndTheLastIsAlwaysScheduled) {
  // Set before the start, because the start itself registers the channel and initialises the
  // service.
  TiersGameManager::script().reminders = true;
  StartTiers();
  RunUntilStarted();
  ASSERT_TRUE(Game().NotificationManagerInitialised());
  GameNotificationsManager& service = Game().NotificationsService();
  EXPECT_EQ(service.sceneObject().name(), "Game Notitications Manager");
  ASSERT_EQ(service.Channels().size(), 1u);
  EXPECT_EQ(service.Channels()[0].id, "reminder");
  EXPECT_EQ(service.Channels()[0].name, "loc_notifications_reminder_name");

  // The device delivers no notifications, so the three fixed reminders wait;
  // the fourth is scheduled every time, with a drawn suffix.
  EXPECT_FALSE(Game().NotificationsEnabled());
  // The flag stays false while the fixed reminders are still waiting.
  EXPECT_FALSE(Game().SaveGameManager().GetBoolean(BasicTemplateGameManager::ScheduledReminderNotificationsKey, false));
  // Fatal on purpose: the next line takes the first element, which must exist.
  ASSERT_EQ(service.Pending().size(), 1u);
  const GameNotification& reminder = service.Pending()[0];
  // Reminder numbers count from zero, so the fourth is number 3.
  EXPECT_EQ(reminder.id, BaseTemplateGameManager::GetNotificationId("reminder", 3));
  EXPECT_THAT(reminder.title, StartsWith("loc_notifications_reminder_96h_title_0"));
  EXPECT_THAT(reminder.body, StartsWith("loc_notifications_reminder_96h_body_0"));
  // Title and body must share one draw from 0 to 4, so that a title ending in _03 comes with the
  // body ending in _03.
  const char suffix = reminder.title.back();
  EXPECT_TRUE(suffix >= '0' && suffix <= '4') << reminder.title;
  EXPECT_EQ(reminder.body.back(), suffix);
  EXPECT_EQ(reminder.group, "reminder");
  EXPECT_EQ(reminder.smallIcon, "reminder_small");
  EXPECT_EQ(reminder.largeIcon, "reminder_large");
  EXPECT_FALSE(reminder.reschedule);
  const auto ahead = reminder.deliveryTime - engine().Clock().LocalNow();
  // 96 hours are 345600 seconds; one second of tolerance covers the time between scheduling and
  // this check.
  EXPECT_NEAR(std::chrono::duration<double>(ahead).count(), 96 * 3600.0, 1.0);

  // Scheduling again replaces the notification of the same id.
  Game().ScheduleReminderNotifications();
  // Two would mean that the id depended on the drawn suffix, which may differ this time.
  EXPECT_EQ(service.Pending().size(), 1u);
}

// ---- the standalone tier -----------------------------------------------------------------

TEST_F(GameManagerTiersTest, TheStandaloneTierHasItsOwnKeyNoWebServiceClientAndItsInitialiser) {
  // Loading is enough here: none of these checks needs the start routine to have finished.
  StartTiers();
  EXPECT_EQ(Game().GameManagerKey(), "StandaloneGameManager");
  EXPECT_THROW(Game().IoManager(), NotImplementedException);
  // These compare addresses, so both accessors must return the very initialiser found in the
  // scene, not an equal one.
  EXPECT_EQ(Game().TemplateInitialiser(), &TiersInitialiser());
  EXPECT_EQ(Game().StandaloneInitialiser(), &TiersInitialiser());
  EXPECT_EQ(Game().UiManager(), TiersInitialiser().uiManager());
  EXPECT_THAT(Game().DebugInfoText(), StartsWith(Game().Segment() + "/v1.0.0"));
}

}  // namespace
}  // namespace tv::tmpl::testing
