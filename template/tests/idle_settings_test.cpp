// The idle economy's smaller services over the template's start-up: the stored
// sound and vibration settings, the day numbers and the once-a-day review
// prompt on the platform's rate dialog, the screen-covered handles, the relay
// of cross-promotion videos to the main menu, and the main menu's loading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/cache/cache_url.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "platform/av/audio_device.hpp"
#include "platform/device/rate_dialog.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;

// 2024-01-01 00:00 UTC, where the stepped clock starts.
constexpr std::int32_t kFirstDay = 19723;

// The constructor runs before a test body, so main-menu scene data is in place for the first
// start, and a test that needs another scene adds it again before booting. The helpers ask for the
// engine and device on each call instead of keeping references, which lets them work across a
// restart.
class IdleSettingsTest : public IdleEconomyFixture {
 protected:
  // The panel data alone, whatever the repository's scene binds to it.
  IdleSettingsTest() { AddMainMenuScene(); }

  // Game data goes in before the boot that reads it. A stored setting or text file the start
  // should see must likewise be written before this call.
  EconomyGameManager& Boot() {
    GameData(SmallEconomy());
    return BootEconomy();
  }
  // The same store, a new engine: the settings as the next start finds them.
  EconomyGameManager& Reboot() {
    // The save has to come before the restart, which replaces the engine whose preferences are
    // being kept. References returned by an earlier boot belong to the old engine, so callers
    // continue with the one returned here.
    Config().dataDir = scratch / "prefs";
    engine().Prefs().Save();
    Restart();
    GameData(SmallEconomy());
    return BootEconomy();
  }
  platform::RateDialog& Dialog() { return Device().RateDialog(); }
  // Steps are relative to the current time and add up: 24, 23 and 1 hours in turn end 48 hours
  // after the start.
  void MoveClock(std::chrono::minutes by) { engine().Clock().SetUtcNow(engine().Clock().UtcNow() + by); }
  // Counts what the current device has recorded so far, so a test compares the number before and
  // after a call.
  std::size_t Vibrations() { return Device().Vibrator().Vibrations().size(); }
  float Master() { return platform::AudioDevice::Of(engine()).MasterVolume(); }
};

// ---- review prompt ------------------------------------------------------------------------------

TEST_F(IdleSettingsTest, TheReviewPromptComesAtMostOnceADayAndNeverOnTheFirstDay) {
  EconomyGameManager& economy = Boot();
  // Nothing was stored, so the start itself takes today as the first-launch day and writes it to
  // the preferences.
  EXPECT_EQ(economy.FirstLaunchDay(), kFirstDay);
  EXPECT_EQ(Prefs().GetInt(IdleTemplateGameManager::FirstLaunchDayKey, -1), kFirstDay);

  economy.ShowReview();
  economy.ShowReview();
  EXPECT_TRUE(Dialog().Showings().empty()) << "the first day never prompts";

  // The clock now reads midnight of day 19724. The first call shows the dialog and records that
  // day as seen; the second finds it recorded and does nothing.
  MoveClock(std::chrono::hours(24));
  economy.ShowReview();
  economy.ShowReview();
  ASSERT_EQ(Dialog().Showings().size(), 1u);
  EXPECT_TRUE(Dialog().Showings()[0].forced) << "the dialog's own conditions are not asked";
  EXPECT_EQ(economy.ReviewLastSeenDay(), kFirstDay + 1);

  // 23 hours later it is 23:00 on day 19724, still the recorded day. One more hour reaches day
  // 19725, and the prompt may show again.
  MoveClock(std::chrono::hours(23));
  economy.ShowReview();
  EXPECT_EQ(Dialog().Showings().size(), 1u) << "still the same day";
  MoveClock(std::chrono::hours(1));
  economy.ShowReview();
  EXPECT_EQ(Dialog().Showings().size(), 2u);
}

// Day numbers follow local time, both for the current day and for the once-a-day rule. The clock
// settings are changed before the restart so that the new engine starts with them.
TEST_F(IdleSettingsTest, TheDayTurnsAtLocalMidnightNotAtUtcMidnight) {
  // UTC+2: the device reads 01:30 on the second day while UTC is still on the first.
  Config().utcOffset = std::chrono::hours(2);
  // The start is 23:30 UTC on 31 December, which is 01:30 local on 1 January. Local time therefore
  // gives day 19723 where a UTC count would give 19722.
  Config().deviceStartUtc = platform::DeviceClock::DefaultStart() - std::chrono::minutes(30);
  Restart();
  EconomyGameManager& economy = Boot();
  EXPECT_EQ(IdleTemplateGameManager::CurrentDay(), kFirstDay);
  // The start has just recorded today as the first-launch day, which would block the prompt.
  // Moving both stored days back by one makes today a later day with no prompt yet.
  economy.SetFirstLaunchDay(kFirstDay - 1);
  economy.SetReviewLastSeenDay(kFirstDay - 1);
  economy.ShowReview();
  EXPECT_EQ(Dialog().Showings().size(), 1u);

  // 21:50 UTC is 23:50 local: still the same local day; 22:10 UTC is the next.
  MoveClock(std::chrono::hours(22) + std::chrono::minutes(20));
  economy.ShowReview();
  EXPECT_EQ(Dialog().Showings().size(), 1u);
  MoveClock(std::chrono::minutes(20));
  EXPECT_EQ(IdleTemplateGameManager::CurrentDay(), kFirstDay + 1);
  economy.ShowReview();
  EXPECT_EQ(Dialog().Showings().size(), 2u);
}

// The start configures the dialog once, from the texts available at that moment, so the table is
// added before the boot and the configuration is read after it.
TEST_F(IdleSettingsTest, TheRateDialogGetsTheStorePageTheRawTextKeysAndConditionsThatNeverHoldItBack) {
  // A game table with two of the prompt's keys, as written (no "loc_" form);
  // the reject text is blank, so the dialog has no reject button.
  Files().Add("localisation/data_game_localisation.asset.json", R"({ "kind": "asset",
      "type": "LocalisationDataStorageAsset", "id": 1,
      "fields": { "mapEntryList": [ {"key": "LocalisationIdle", "value": [{"ref": 2}, {"ref": 3}]} ] },
      "objects": [
        {"id": 2, "type": "LocalisationIdle", "name": "idle_rate_message",
         "fields": {"asset": {"ref": 1}, "key": "idle_rate_message",
                    "localisationList": [{"language": "en-us", "translation": "  Rate the workout!\n"}]}},
        {"id": 3, "type": "LocalisationIdle", "name": "idle_rate_reject",
         "fields": {"asset": {"ref": 1}, "key": "idle_rate_reject",
                    "localisationList": [{"language": "en-us", "translation": "   "}]}} ] })");
  Boot();
  ASSERT_TRUE(Dialog().Configured());
  const platform::RateDialogConfig& config = Dialog().Config();
  EXPECT_EQ(config.storeUrl, "market://details?id=com.tarvolin.workout");
  EXPECT_EQ(config.title, "idle_rate_title") << "a key without a text shows as itself";
  // The stored text has leading spaces and a trailing line break; both are trimmed before the
  // dialog gets it.
  EXPECT_EQ(config.message, "Rate the workout!");
  EXPECT_EQ(config.rateButton, "idle_rate_ok");
  EXPECT_EQ(config.postponeButton, "idle_rate_postpone");
  // Three spaces trim to an empty text, which differs from a key that is absent: an absent key
  // would show as the key itself, as the title does.
  EXPECT_EQ(config.rejectButton, "");
  // With the cooldown, counts and delays at zero the dialog adds no waiting rule of its own. How
  // often the prompt comes is decided by the stored day numbers alone.
  EXPECT_EQ(config.postponeCooldownSeconds, 0);
  EXPECT_EQ(config.minimumSessionCount, 0);
  EXPECT_EQ(config.minimumCustomEventCount, 0);
  EXPECT_EQ(config.delayAfterInstallSeconds, 0);
  EXPECT_EQ(config.delayAfterLaunchSeconds, 0);
  EXPECT_TRUE(config.requireInternetConnection);
  EXPECT_FALSE(config.useNativeReview);
  EXPECT_FALSE(config.debugMode);
  EXPECT_EQ(config.presentation, platform::RateDialogPresentation::DefaultAlert);
  EXPECT_EQ(Device().Log().Count("RateDialog.Configure"), 1u);
}

// ---- sound and vibration ----------------------------------------------------------------------

struct HapticCase {
  const char* name;
  // The flag written to the preferences before the start, as opposed to the value set afterwards
  // while the game runs.
  bool stored;
  bool set;
  // How many vibrations the set call should add, not the device's total.
  std::size_t vibrations;
};

// The vibration answers a change from off to on. Setting the value already held adds none, but the
// service and the stored flag must still match what was set.
TEST_F(IdleSettingsTest, SwitchingVibrationOnVibratesOnceAndEverySetSwitchesTheService) {
  const HapticCase cases[] = {
      {"off to on", false, true, 1},
      {"on to off", true, false, 0},
      {"on again", true, true, 0},
      {"off again", false, false, 0},
  };
  for (const HapticCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart comes before the write, so the flag lands in the preferences that this case's
    // boot reads.
    Restart();
    Prefs().SetInt(IdleTemplateGameManager::HapticKey, c.stored ? 1 : 0);
    EconomyGameManager& economy = Boot();
    // The service's flag is static and may still hold the previous case's value. The third case
    // follows one that ended off yet stores on, so this passes only if the start applies the
    // stored flag.
    EXPECT_EQ(framework::HapticFeedback::enabled(), c.stored) << "the stored setting applies at start";
    const std::size_t before = Vibrations();
    EXPECT_EQ(before, 0u) << "applying the setting at start does not vibrate";
    economy.SetHapticEnabled(c.set);
    EXPECT_EQ(Vibrations() - before, c.vibrations);
    EXPECT_EQ(framework::HapticFeedback::enabled(), c.set);
    EXPECT_EQ(economy.HapticEnabled(), c.set);
    EXPECT_EQ(Prefs().GetInt(IdleTemplateGameManager::HapticKey, -1), c.set ? 1 : 0);
  }
}

TEST_F(IdleSettingsTest, SoundOffSilencesTheMasterVolumeAtOnceAndAtEveryStart) {
  EconomyGameManager& economy = Boot();
  EXPECT_TRUE(economy.SoundEnabled());
  // Sound defaults to on with nothing stored, and that means full master volume.
  EXPECT_EQ(Master(), 1.0f);
  economy.SetSoundEnabled(false);
  EXPECT_EQ(Master(), 0.0f);
  EXPECT_EQ(Prefs().GetInt(IdleTemplateGameManager::SoundEnabledKey, -1), 0);

  // Only the saved preferences carry over to this start, so the silence checked below comes from
  // the stored 0 and not from the earlier call.
  EconomyGameManager& again = Reboot();
  EXPECT_FALSE(again.SoundEnabled());
  EXPECT_EQ(Master(), 0.0f) << "the stored setting is applied at the start";
  again.SetSoundEnabled(true);
  EXPECT_EQ(Master(), 1.0f);
}

// A value of the wrong kind under a settings key (a text where a number
// belongs, say) reads as the setting's default, and the start writes it back.
TEST_F(IdleSettingsTest, UnreadableDayAndFlagValuesReadAsTheirDefaults) {
  Prefs().SetString(IdleTemplateGameManager::SoundEnabledKey, "yes");
  // A float 0 would mean off if it were read as a number. Vibration is expected on, which shows
  // that the kind of the stored value decides and not its content.
  Prefs().SetFloat(IdleTemplateGameManager::HapticKey, 0.0f);
  Prefs().SetString(IdleTemplateGameManager::FirstLaunchDayKey, "Monday");
  // The fraction is not cut to day 19000; the value is dropped, and the last-seen day falls back
  // to the first-launch day.
  Prefs().SetFloat(IdleTemplateGameManager::ReviewLastSeenDayKey, 19000.5f);
  EconomyGameManager& economy = Boot();
  EXPECT_TRUE(economy.SoundEnabled());
  EXPECT_TRUE(economy.HapticEnabled());
  EXPECT_EQ(Master(), 1.0f);
  EXPECT_EQ(economy.FirstLaunchDay(), kFirstDay);
  EXPECT_EQ(economy.ReviewLastSeenDay(), kFirstDay) << "the first-launch day, so no prompt today";
  EXPECT_EQ(Prefs().GetInt(IdleTemplateGameManager::SoundEnabledKey, -1), 1);
  EXPECT_EQ(Prefs().GetInt(IdleTemplateGameManager::FirstLaunchDayKey, -1), kFirstDay);
  // Both days now equal today, 19723, so the first-day rule holds the prompt back.
  economy.ShowReview();
  EXPECT_TRUE(Dialog().Showings().empty());
}

// ---- screen-covered handles -----------------------------------------------------------------------

TEST_F(IdleSettingsTest, TheScreenIsCoveredFromTheFirstLiveHandleToTheLastOnesDisposal) {
  EconomyGameManager& economy = Boot();
  std::vector<bool> raised;
  // The listener keeps the sequence of values, so a repeated or missing notification shows up as
  // well as a wrong one.
  economy.UiHasCoveredScreen += [&raised](bool covered) { raised.push_back(covered); };

  IdleTemplateGameManager::ScreenCoveredToken first = economy.SetScreenCovered();
  // The second handle raises the count to 2 but no event, since the screen was already covered.
  IdleTemplateGameManager::ScreenCoveredToken second = economy.SetScreenCovered();
  EXPECT_THAT(raised, ElementsAre(true));
  EXPECT_EQ(IdleTemplateGameManager::ScreenCoveredCount(), 2);

  first->Dispose();
  // If a repeated disposal counted again, the count would fall to 0 and the screen would be
  // reported clear while the second handle is still alive.
  first->Dispose();
  EXPECT_THAT(raised, ElementsAre(true)) << "a handle is disposed once";
  EXPECT_EQ(IdleTemplateGameManager::ScreenCoveredCount(), 1);
  second.reset();  // dropping the last reference disposes it
  EXPECT_THAT(raised, ElementsAre(true, false));
  EXPECT_EQ(IdleTemplateGameManager::ScreenCoveredCount(), 0);

  IdleTemplateGameManager::ScreenCoveredToken again = economy.SetScreenCovered();
  EXPECT_THAT(raised, ElementsAre(true, false, true));
  again->Dispose();
  EXPECT_THAT(raised, ElementsAre(true, false, true, false));
  // This handle was disposed earlier, so dropping its last reference must leave the count at 0 and
  // not take it to -1.
  first.reset();
  EXPECT_EQ(IdleTemplateGameManager::ScreenCoveredCount(), 0);
}

// ---- main menu loading and the cross-promotion relay ----------------------------------------------

TEST_F(IdleSettingsTest, TheMainMenuLoadsWithTheSceneAssetsAndIsSetUpWithTheEconomy) {
  EconomyGameManager& economy = Boot();
  // The boot returns before the menu has loaded, so code that runs early has to expect a null
  // panel. Waiting for the menu lets the loading finish.
  EXPECT_EQ(economy.mainMenuPanel(), nullptr) << "not before the scene's assets have loaded";
  MainMenuPanel& menu = WaitForMainMenu();
  EXPECT_EQ(menu.Name(), "uiscene_idle");
  EXPECT_EQ(menu.GameManager(), &economy);
  EXPECT_TRUE(menu.Live());
  EXPECT_EQ(menu.ExperimentPanelData.get(), nullptr) << "a panel without a bank section";
  EXPECT_EQ(MenuData().settingSelector->CurrentStateString(), "Haptic|Gdpr");
}

TEST_F(IdleSettingsTest, TheRepositorysMainMenuSceneHasEveryNodeThePanelNeeds) {
  // The fixture's constructor put its own scene and panel data under these two names. With both
  // removed before the boot, the repository's files are loaded instead.
  Files().Remove("scenes/uiscene_idle.scene.json");
  Files().Remove("ui/data/uiscene_idle.asset.json");
  Boot();
  EXPECT_TRUE(WaitForMainMenu().Live());
  EXPECT_NE(MenuData().bottomMenuList->element->identifier, "menuCell") << "the authored tree, not the test's";
}

TEST_F(IdleSettingsTest, TheBankSectionsPanelDataIsFoundWhenTheSceneHasOne) {
  // This call replaces the plain scene added by the constructor and has to come before the boot.
  AddMainMenuScene({.bankSection = true, .omittedField = {}});
  Boot();
  MainMenuPanel& menu = WaitForMainMenu();
  ASSERT_NE(menu.ExperimentPanelData.get(), nullptr);
  EXPECT_EQ(menu.ExperimentPanelData->identifier, "Bank");
}

// A field of the panel data left empty is reported when the menu loads, named,
// and the game runs on without a main menu instead of failing at a press.
TEST_F(IdleSettingsTest, AMissingNodeIsALoadErrorNamingItAndLeavesNoMainMenu) {
  // A dot marks a field inside a section of the panel data. The last entry exists only because the
  // scenes below are built with a bank section.
  const char* const omitted[] = {"closeMenuButton", "levelUp.collectButton", "crossPromotionVideoPlayer",
                                 "bank.bankButton"};
  for (const char* field : omitted) {
    SCOPED_TRACE(field);
    Restart();
    AddMainMenuScene({.bankSection = true, .omittedField = field});
    // The expectation is registered before the boot because the error is reported while the menu
    // loads.
    ExpectError("could not be set up");
    EconomyGameManager& economy = Boot();
    // No menu will appear, so there is nothing to wait for; a second of running time lets the load
    // come to its failure.
    RunFor(1.0);
    EXPECT_EQ(economy.mainMenuPanel(), nullptr);
    ASSERT_FALSE(Errors().empty());
    // The bank section's error names the field without its prefix, so "bank.bankButton" is looked
    // for as "bankButton", while "levelUp.collectButton" is looked for whole.
    const std::string named = std::string(field).rfind("bank.", 0) == 0 ? std::string(field).substr(5) : field;
    EXPECT_THAT(Errors().back(), HasSubstr("has no node for"));
    EXPECT_THAT(Errors().back(), HasSubstr(named));
    economy.CloseGenericMenu();  // nothing to close, nothing fails
    // Clearing here keeps this field's error out of the next round's checks.
    Log().Clear();
  }
}

// Unlike the fields in the previous test, this one may be empty without costing the player the
// menu.
TEST_F(IdleSettingsTest, TheOptionalPressEffectOfTheButtonCellMayBeMissing) {
  AddMainMenuScene({.omittedField = "menuButtonPressEffect"});
  Boot();
  EXPECT_TRUE(WaitForMainMenu().Live());
}

TEST_F(IdleSettingsTest, ACrossPromotionVideoReachesTheMainMenuFromTheDownloadCacheUntilItFinishes) {
  EconomyGameManager& economy = Boot();
  // Before the menu has loaded there is nowhere to show it.
  economy.OnCrossPromotionIsAvailable("https://videos.example.com/promo.mp4", 42, "https://store.example.com/x",
                                      nullptr, nullptr);
  MainMenuPanel& menu = WaitForMainMenu();
  ui::UiDataStorageNodeVideoPlayer& video = *MenuData().crossPromotionVideoPlayer;
  // The earlier offer was dropped and not queued, so the loaded menu starts with an empty slot.
  EXPECT_FALSE(menu.CrossPromotionAssigned());

  int impressions = 0;
  economy.OnCrossPromotionIsAvailable("https://videos.example.com/promo.mp4", 42, "https://store.example.com/x",
                                      [&impressions] { ++impressions; }, nullptr);
  ASSERT_TRUE(menu.CrossPromotionAssigned());
  // The slot is given a cache entry and not a clip. The entry is filed under the promotion's
  // number as text, and the clip field stays unassigned.
  const std::shared_ptr<framework::CacheUrl> cached = video.cacheUrl.Value();
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->Category(), "CrossPromotion");
  EXPECT_EQ(cached->Id(), "42");
  EXPECT_EQ(cached->Url(), "https://videos.example.com/promo.mp4");
  EXPECT_FALSE(video.videoClip.Assigned());
  EXPECT_EQ(impressions, 0) << "an impression counts only once the slot has opened";

  // One at a time: a second video while one is assigned changes nothing.
  economy.OnCrossPromotionIsAvailable("https://videos.example.com/other.mp4", 7, "https://store.example.com/y",
                                      nullptr, nullptr);
  // The entry is still number 42 and not 7, so the video on show is not swapped while it is
  // assigned.
  EXPECT_EQ(video.cacheUrl.Value()->Id(), "42");

  economy.OnCrossPromotionHasFinished();
  EXPECT_FALSE(menu.CrossPromotionAssigned());
  EXPECT_FALSE(video.cacheUrl.Assigned());
  economy.OnCrossPromotionHasFinished();  // nothing assigned: nothing to do
}

TEST_F(IdleSettingsTest, ACrossPromotionVideoThatCannotBeCachedIsReportedAndNotShown) {
  EconomyGameManager& economy = Boot();
  MainMenuPanel& menu = WaitForMainMenu();
  // Both expectations come first because the two calls fail for different reasons: the first has a
  // negative number, the second an empty address.
  ExpectError("no place in the download cache");
  ExpectError("has no address");
  economy.OnCrossPromotionIsAvailable("https://videos.example.com/promo.mp4", -5, "https://store.example.com/x",
                                      nullptr, nullptr);
  economy.OnCrossPromotionIsAvailable("", 5, "https://store.example.com/x", nullptr, nullptr);
  EXPECT_FALSE(menu.CrossPromotionAssigned());
  // One error per rejected video, so neither call reports twice or fails silently.
  EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace tv::tmpl::testing
