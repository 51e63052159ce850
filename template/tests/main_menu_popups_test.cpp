// The main menu's paying popups over the template's start-up: the offline
// popup (plain collect, its video page, the manager button), the manager menu
// and its bar, the level-up popup (plain, by video, with an unlock after it),
// the rewards of the offers, and the bank section with its popup. Rewarded
// videos are ended by hand; the collect effects run on the stepped clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene_object.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/menu/main_menu_popups.hpp"
#include "template/tests/idle_economy_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using MenuState = IdleTemplateGameManager::MenuState;
using OfflineState = IdleTemplateGameManager::OfflineState;
using Change = IdleTemplateGameManager::DeferredCurrencyChangePtr;
using DeferredCurrencyChange = IdleTemplateGameManager::DeferredCurrencyChange;
using RewardType = MetaDataStorageIdleRewardOpportunity::Type;
using VideoEnd = EconomyGameManager::VideoEnd;
using PopupMenu = UiDataPanelIdleMainMenu::Menu;

// Drives the main menu's popups by button presses, economy calls and scripted video endings on a
// stepped clock, then checks the menu state, the balance and the deferred balance. A test sets its
// hooks, calls Open() to build the data, boot the economy and wait for the panel, and then works
// through the short accessors, which read that running menu. The hooks are static state shared by
// the economies a test boots, so table tests that restart put them back before the next Open(). A
// derived fixture at the end runs the same set-up on the repository's scene and taps the screen.
class MainMenuPopupsTest : public IdleEconomyFixture {
 protected:
  // Scripted videos stay open until EndLastVideo() ends them, which lets a test look at the menu
  // while one plays. A test that assigns fresh EconomyHooks loses this flag and has to set it
  // again before Open().
  MainMenuPopupsTest() { EconomyGameManager::hooks.scriptVideos = true; }

  // The small economy (100 to start, yield 3 a second) with two levels: level
  // 0 needs 10 xp and pays 30, level 1 needs 20 and pays 40. A watched video
  // multiplies the offline reward by 2, a level-up by 3 and a bank collect by
  // 4. Absences: 1 h at most, 2 h with the manager. A second world opens at
  // level 1.
  static std::vector<EconomyRow> Rows() {
    std::vector<EconomyRow> rows = SmallEconomy();
    // This edit and the next go by position: the last row is dropped and the first is replaced by
    // the globals. Reordering SmallEconomy() would silently drop or overwrite a different row.
    rows.pop_back();
    rows[0] = Globals(R"("offlineAdvertMultiplier": 2, "levelUpAdvertMultiplier": 3, "bankCollectAdvertMultiplier": 4,)"
                      R"( "minimumOfflineTime": 60, "maximumOfflineTime": 3600, "maximumManagedOfflineTime": 7200)");
    rows.push_back(World(R"("world": "Beach", "unlockLevel": 1)"));
    rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": 10, "reward": 30)"});
    rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": 20, "reward": 40)"});
    return rows;
  }

  // Hooks, rows and the stored manager offer are in place before BootEconomy() runs, so the
  // economy starts with them. The extra rows go after the standard ones. The reference returned
  // belongs to the current boot, so a test that calls Restart() must take it again from the next
  // Open().
  MainMenuPanel& Open(bool bank = false, const std::vector<EconomyRow>& extra = {}) {
    if (authoredScene_) {
      // With the fixture's own scene and data files taken out, the repository's files of the same
      // names are the ones used.
      Files().Remove("scenes/uiscene_idle.scene.json");
      Files().Remove("ui/data/uiscene_idle.asset.json");
    } else {
      AddMainMenuScene({.bankSection = bank, .omittedField = {}});
    }
    EconomyGameManager::hooks.supportsBank = bank;
    std::vector<EconomyRow> rows = Rows();
    rows.insert(rows.end(), extra.begin(), extra.end());
    GameData(rows);
    // The manager is on offer (whoever grants it stores this).
    Store().SetInt(IdleTemplateGameManager::ManagerOfferKey, 1);
    EconomyGameManager& economy = BootEconomy();
    MainMenuPanel& panel = WaitForMainMenu();
    // Unlock offers are due as soon as the game has started.
    if (IdleTemplateExperimentManager* experiments = economy.ExperimentManager()) {
      experiments->UnlocksBlockTime().Set("0");
    }
    // Every collect effect lasts half a second.
    for (PopupMenu* menu : {&Offline(), &LevelUpMenu(), &RewardMenu()}) menu->collectEffectDelay->Override(kEffect);
    // Bank() dereferences the experiment panel's data, so its delay is touched only when the menu
    // was built with the bank section.
    if (bank) Bank().bankCollectCoinsDelay->Override(kEffect);
    // The store lives on across restarts: amounts are counted from here.
    start = economy.Currency();
    return panel;
  }

  MenuState State() { return MenuData().menuStateSelector->CurrentState(); }
  PopupMenu& Offline() { return MenuData().offlineReward; }
  PopupMenu& LevelUpMenu() { return MenuData().levelUp; }
  PopupMenu& RewardMenu() { return MenuData().reward; }
  // Dereferenced without a check, so callers open the menu with Open(true) first.
  UiDataPanelIdleMainMenuExperiment& Bank() { return *Menu().ExperimentPanelData; }
  static constexpr float kEffect = 0.5f;
  // Runs 0.6 s for an effect of 0.5 s. The extra 0.1 s keeps the result from hanging on whether
  // the last step lands just before or just after the end of the effect.
  void AfterEffect() { RunFor(kEffect + 0.1); }
  // The balance when the menu opened.
  double start = 0;
  // The repository's own "uiscene_idle", widgets and all, instead of the node tree alone.
  bool authoredScene_ = false;
  // With no video started the index would wrap round to a huge value, so callers first assert that
  // there is exactly one.
  void EndLastVideo(VideoEnd end) { Economy().EndVideo(Economy().videos.size() - 1, end); }
  // A change of `amount` deferred now, as the economy hands its popups one.
  Change Deferred(double amount) { return std::make_shared<DeferredCurrencyChange>(Economy(), amount); }
  // A button whose pressEnabled was not assigned counts as not pressable, so a passing check also
  // proves that the menu wrote the flag.
  static bool Pressable(ui::UiDataStorageNodeButton* button) {
    return button->pressEnabled.Assigned() && button->pressEnabled.Value();
  }
};

// ---- offline earnings ------------------------------------------------------------------------------

TEST_F(MainMenuPopupsTest, TheOfflineVideoPageShowsWhatTheVideoLeftAndItsCollectCreditsExactlyThat) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  struct Case {
    const char* name;
    std::optional<VideoEnd> end;  // none: the video does not start
    double shown;
  };
  const Case cases[] = {
      {"watched", VideoEnd::Watched, 100},  // 50 x 2: a bonus of 50 with the offline change behind it
      {"cancelled", VideoEnd::Cancelled, 50},
      {"failed", VideoEnd::Failed, 50},
      {"not started", std::nullopt, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one running menu, so balance, deferred amount and video list are reset for
    // each. Clearing the list makes index 0 this case's own video, and the fixed 100 lets the
    // checks below use absolute sums.
    economy.SetCurrency(100);
    economy.SetDeferredCurrency(0);
    economy.videos.clear();
    // When the video does not start, the press leads straight to the second page, so the checks on
    // a closed popup and a running video are skipped for that case.
    EconomyGameManager::hooks.videoStarts = c.end.has_value();
    economy.OfflineHasEnded(600, Deferred(50));
    ASSERT_EQ(State(), MenuState::OfflineRewards1);
    EXPECT_EQ(Offline().rewardText->number, 50);
    EXPECT_EQ(MenuData().offlineMultiplierText->number, 2);

    Press(Offline().multiplierButton.get());
    if (c.end) {
      EXPECT_EQ(State(), MenuState::None) << "the popup closes while the video plays";
      ASSERT_EQ(economy.videos.size(), 1u);
      EXPECT_EQ(economy.videos[0].placement, "offline_earnings");
      EndLastVideo(*c.end);
    }
    ASSERT_EQ(State(), MenuState::OfflineRewards2);
    EXPECT_EQ(Offline().rewardText->number, c.shown);
    // The shown and the deferred amount must agree at this point. A watched video turns the 50
    // into 100, so the collect takes the balance from 100 to 200; the other endings leave 50 and
    // it ends at 150.
    EXPECT_EQ(economy.DeferredCurrency(), c.shown) << "nothing is credited before the collect";
    // The second page has a single handler, its collect. A further one would mean that
    // subscriptions of the first page or of an earlier case were left behind.
    EXPECT_EQ(panel.PopupHandlerCount(MenuState::OfflineRewards2), 1u);

    Press(Offline().collectButton.get());
    EXPECT_EQ(economy.Currency(), 100 + c.shown);
    EXPECT_EQ(economy.DeferredCurrency(), 0);
    AfterEffect();
    EXPECT_EQ(State(), MenuState::None);
    Press(Offline().collectButton.get());
    EXPECT_EQ(economy.Currency(), 100 + c.shown) << "the page's collect is gone with the page";
  }
}

// Both presses land while the collect effect still plays, when the popup is open and its button is
// still there. The test keeps its own pointer to the change, so it can release it once more after
// the popup has closed and show that the credit belongs to the change and not to the number of
// callers.
TEST_F(MainMenuPopupsTest, APlainOfflineCollectCreditsOnceHoweverOftenItsButtonReportsAPress) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  RecordEvents();
  Change reward = Deferred(50);
  economy.OfflineHasEnded(600, reward);
  // Drops whatever was recorded while the popup opened, so the list compared below holds only what
  // the presses caused.
  events.clear();
  Press(Offline().collectButton.get());
  Press(Offline().collectButton.get());
  EXPECT_EQ(economy.Currency(), 150);
  EXPECT_THAT(events, ElementsAre("Currency 100>150")) << "one credit, no second balance change";
  EXPECT_EQ(State(), MenuState::OfflineRewards1) << "the effect plays before the popup closes";
  AfterEffect();
  EXPECT_EQ(State(), MenuState::None);
  EXPECT_EQ(panel.PopupHandlerCount(MenuState::OfflineRewards1), 0u);
  reward->Release();
  EXPECT_EQ(economy.Currency(), 150) << "a released change credits nothing again";
}

TEST_F(MainMenuPopupsTest, TheOfflineSelectorTellsWhetherAndHowTheManagerIsOffered) {
  struct Case {
    const char* name;
    bool supportsManager;
    bool hasManager;
    OfflineState state;
    bool managerButton;
  };
  const Case cases[] = {
      {"no manager in this game", false, false, OfflineState::Normal, false},
      {"the manager on offer", true, false, OfflineState::ManagerAdvert, true},
      {"the player has the manager", true, true, OfflineState::Manager, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The hooks are static and would carry the previous case's settings over Restart(). Fresh ones
    // also clear the scripted video flag from the constructor, hence the next line, and all of
    // this has to come before Open() boots the economy.
    EconomyGameManager::hooks = EconomyHooks{};
    EconomyGameManager::hooks.scriptVideos = true;
    EconomyGameManager::hooks.supportsManager = c.supportsManager;
    Open();
    EconomyGameManager& economy = Economy();
    // The flag is set before the absence is reported, so the popup opens with it. Open() has
    // already stored the offer, which leaves supportsManager and this flag as the difference
    // between the cases.
    economy.SetHasManager(c.hasManager);
    economy.OfflineHasEnded(600, Deferred(50));
    EXPECT_EQ(MenuData().offlineSelector->CurrentState(), c.state);
    Press(MenuData().offlinePrefabButton.get());
    if (c.managerButton) {
      EXPECT_EQ(State(), MenuState::Manager) << "the manager button opens the manager menu";
      EXPECT_EQ(economy.Currency(), start + 50) << "and credits the reward on the way";
    } else {
      EXPECT_EQ(State(), MenuState::OfflineRewards1) << "without the manager its button does nothing";
      EXPECT_EQ(economy.Currency(), start);
    }
  }
}

// With the manager menu in front the earnings must not replace it, so the change is released as it
// arrives: 100 + 50 gives 150 and the deferred balance returns to 0.
TEST_F(MainMenuPopupsTest, OfflineEarningsWhileTheManagerMenuShowsAreCreditedAtOnceWithNoPopup) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  panel.ShowManager();
  ASSERT_EQ(State(), MenuState::Manager);
  economy.OfflineHasEnded(600, Deferred(50));
  EXPECT_EQ(State(), MenuState::Manager);
  EXPECT_EQ(economy.Currency(), 150);
  EXPECT_EQ(economy.DeferredCurrency(), 0);
}

TEST_F(MainMenuPopupsTest, TheOfflineVideoButtonFollowsTheVideosAvailabilityOnlyWhileThePopupShows) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  ui::UiDataStorageNodeButton* video = Offline().multiplierButton.get();
  economy.OfflineHasEnded(600, Deferred(50));
  EXPECT_TRUE(Pressable(video));
  economy.OfflineEarningsAvailabilityHasChanged(false);
  EXPECT_FALSE(Pressable(video));
  economy.OfflineEarningsAvailabilityHasChanged(true);
  EXPECT_TRUE(Pressable(video));
  // Left without a collect: the reward stays deferred for the next start.
  panel.SetCurrentMenuState(MenuState::None);
  // The button was last set to pressable. If the closed popup still listened, this call would
  // switch it off, so an unchanged flag shows that the handler has gone.
  economy.OfflineEarningsAvailabilityHasChanged(false);
  EXPECT_TRUE(Pressable(video)) << "the subscription went with the popup";
  EXPECT_EQ(economy.DeferredCurrency(), 50);
  EXPECT_EQ(economy.Currency(), 100);
}

// ---- the manager menu ------------------------------------------------------------------------------

TEST_F(MainMenuPopupsTest, TheManagerBarFillsAfterTheTransitionToWhatTheAbsenceReached) {
  struct Case {
    const char* name;
    bool hasManager;
    bool fromOffline;  // else from the menu button
    float end;
  };
  const Case cases[] = {
      // 1 h of the managed 2 h.
      {"menu without the manager", false, false, 0.5f},
      // The managed maximum is the maximum: the whole bar.
      {"menu with the manager", true, false, 1.0f},
      // 600 s away of the managed 7200 s.
      {"offline popup", false, true, 600.0f / 7200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    EconomyGameManager::hooks = EconomyHooks{};
    EconomyGameManager::hooks.scriptVideos = true;
    MainMenuPanel& panel = Open();
    EconomyGameManager& economy = Economy();
    economy.SetHasManager(c.hasManager);
    ui::UiDataStorageNodeProgress& bar = *MenuData().managerEarningsProgress;
    // 0.75 is a marker that is neither the start nor the end of a fill in these cases. If it is
    // still there after the steps below, nothing has written to the bar.
    bar.Progress(0.75f);
    if (c.fromOffline) {
      economy.OfflineHasEnded(600, Deferred(50));
    } else {
      Press(MenuData().managerMenuButton.get());
      ASSERT_EQ(State(), MenuState::Manager);
    }
    EXPECT_EQ(MenuData().managerMaximumOfflineReward->number, economy.MaximumOfflineReward());
    EXPECT_EQ(MenuData().managerMaximumManagedOfflineReward->number, economy.MaximumManagedOfflineReward());
    Step(3);
    EXPECT_FLOAT_EQ(bar.Progress(), 0.75f) << "nothing fills before the state's transition completes";
    auto& selector = *MenuData().menuStateSelector;
    // Raises the completion by hand for whichever state is current, the manager menu or the
    // offline popup, since the fill waits for this signal and not for the state change itself.
    selector.OnStateComplete(selector.CurrentStateString());
    EXPECT_FLOAT_EQ(bar.Progress(), 0.0f) << "the fill starts from 0 at once";
    // Halfway through its (end x 5) seconds.
    RunFor(c.end * 5.0f / 2.0f);
    EXPECT_NEAR(bar.Progress(), c.end / 2.0f, 0.02f);
    // Twice the time still needed, so the fill must have stopped by itself. The two checks after
    // it allow it to end slightly short of the target but not beyond it.
    RunFor(c.end * 5.0f);
    EXPECT_NEAR(bar.Progress(), c.end, 0.02f);
    EXPECT_LE(bar.Progress(), c.end);
    EXPECT_FALSE(panel.managerProgressCoroutine.IsRunning()) << "the fill ends by itself";
    // A second completion starts no second fill.
    bar.Progress(0.75f);
    selector.OnStateComplete(selector.CurrentStateString());
    Step(2);
    EXPECT_FLOAT_EQ(bar.Progress(), 0.75f);
  }
}

// Fills run at a fifth of the bar per second. The first reaches about 0.2 after 1 s; the second
// goes from 0.5 to 0.6 in half a second and must then stay there, which it would not if the first
// still wrote to the same bar.
TEST_F(MainMenuPopupsTest, ANewFillStopsTheRunningOneAndAnEmptyFillWritesNothing) {
  MainMenuPanel& panel = Open();
  ui::UiDataStorageNodeProgress& bar = *MenuData().managerEarningsProgress;
  panel.UpdateManagerProgress(0.0f, 1.0f);
  RunFor(1.0);
  // A copy of the handle, because the next call stores its own routine in the panel's field and
  // the first one could then no longer be asked whether it runs.
  const platform::RoutineHandle first = panel.managerProgressCoroutine;
  panel.UpdateManagerProgress(0.5f, 0.6f);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_FLOAT_EQ(bar.Progress(), 0.5f);
  RunFor(1.0);
  EXPECT_NEAR(bar.Progress(), 0.6f, 0.02f) << "the first fill would have passed 0.4 by now";
  // Start and end are equal, so there is nothing to fill and not even the start value is written:
  // the bar keeps 0.6 and does not jump to 0.3.
  panel.UpdateManagerProgress(0.3f, 0.3f);
  Step(2);
  EXPECT_NEAR(bar.Progress(), 0.6f, 0.02f);
}

// ---- level up --------------------------------------------------------------------------------------

TEST_F(MainMenuPopupsTest, APlainLevelUpCollectsAfterItsEffectAndThenAnnouncesAnUnlockWhenOneIsDue) {
  struct Case {
    const char* name;
    bool unlocks;
    MenuState after;
  };
  const Case cases[] = {{"nothing to announce", false, MenuState::None},
                        {"an ornament unlock due", true, MenuState::Unlocks}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    EconomyGameManager::hooks = EconomyHooks{};
    EconomyGameManager::hooks.scriptVideos = true;
    EconomyGameManager::hooks.supportsUnlocks = c.unlocks;
    // The unlock row is in the data for both cases, so only the supportsUnlocks hook decides
    // whether the announcement follows.
    MainMenuPanel& panel = Open(false, {{"MetaDataStorageIdleUnlocks", R"("type": "Ornament")"}});
    EconomyGameManager& economy = Economy();
    // Exactly the 10 xp that level 0 needs, which shows that reaching the threshold is enough.
    StoreLevel(0, 10);
    Press(MenuData().levelUpButton.get());
    ASSERT_EQ(State(), MenuState::LevelUp1);
    EXPECT_EQ(LevelUpMenu().rewardText->number, 30);
    EXPECT_EQ(MenuData().levelMultiplierText->number, 3);
    Press(LevelUpMenu().collectButton.get());
    // This press falls within the effect. The level must stop at 1 and the reward at 30, so the
    // level-up is settled by the first press while the popup closes later.
    Press(LevelUpMenu().collectButton.get());
    EXPECT_EQ(economy.Level(), 1) << "one level-up, however often the collect reports a press";
    EXPECT_EQ(economy.Currency(), start + 30);
    AfterEffect();
    EXPECT_EQ(State(), c.after);
    if (c.unlocks) {
      EXPECT_EQ(MenuData().unlocksSelector->CurrentStateString(), "Ornament");
    }
    EXPECT_EQ(panel.PopupHandlerCount(MenuState::LevelUp1), 0u);
  }
}

// Covers both moments at which the level-up can be missing. With 9 of 10 xp the menu button opens
// nothing; when the xp drops while the popup is open, collect and video each have to check again,
// and neither may throw, pay or start a video.
TEST_F(MainMenuPopupsTest, ALevelUpPressWithNothingToLevelUpIsIgnored) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  StoreLevel(0, 9);
  Press(MenuData().levelUpButton.get());
  EXPECT_EQ(State(), MenuState::None);
  EXPECT_EQ(panel.PopupHandlerCount(MenuState::LevelUp1), 0u);
  // Opened while available, then the experience goes (another world's level, say).
  StoreLevel(0, 10);
  Press(MenuData().levelUpButton.get());
  ASSERT_EQ(State(), MenuState::LevelUp1);
  StoreLevel(0, 9);
  EXPECT_NO_THROW(Press(LevelUpMenu().collectButton.get()));
  EXPECT_NO_THROW(Press(LevelUpMenu().multiplierButton.get()));
  Step(2);
  EXPECT_EQ(economy.Level(), 0);
  EXPECT_EQ(economy.Currency(), 100);
  EXPECT_TRUE(economy.videos.empty()) << "no video for a level-up that cannot happen";
}

TEST_F(MainMenuPopupsTest, AFailedLevelUpVideoShowsThePlainRewardAndItsCollectPaysItOnce) {
  struct Case {
    const char* name;
    VideoEnd end;
    double shown;
  };
  const Case cases[] = {{"watched", VideoEnd::Watched, 90}, {"failed", VideoEnd::Failed, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    EconomyGameManager::hooks = EconomyHooks{};
    EconomyGameManager::hooks.scriptVideos = true;
    // Unlocks are switched on and an ornament row is in the data, the same conditions under which
    // the plain collect announces one. The final None therefore shows that the video path leaves
    // the announcement out.
    EconomyGameManager::hooks.supportsUnlocks = true;
    Open(false, {{"MetaDataStorageIdleUnlocks", R"("type": "Ornament")"}});
    EconomyGameManager& economy = Economy();
    StoreLevel(0, 10);
    Press(MenuData().levelUpButton.get());
    Press(LevelUpMenu().multiplierButton.get());
    EXPECT_EQ(State(), MenuState::None);
    ASSERT_EQ(economy.videos.size(), 1u);
    EXPECT_EQ(economy.videos[0].placement, "level_up");
    EndLastVideo(c.end);
    // Both endings lead to the second page and only the amount differs: 30 x 3 = 90 when watched,
    // the plain 30 when failed.
    ASSERT_EQ(State(), MenuState::LevelUp2);
    EXPECT_EQ(LevelUpMenu().rewardText->number, c.shown);
    Press(LevelUpMenu().collectButton.get());
    Press(LevelUpMenu().collectButton.get());
    EXPECT_EQ(economy.Currency(), start + c.shown);
    EXPECT_EQ(economy.DeferredCurrency(), 0);
    AfterEffect();
    EXPECT_EQ(State(), MenuState::None) << "no unlock is announced after the video path";
  }
}

TEST_F(MainMenuPopupsTest, AnotherPopupReplacingTheLevelUpLeavesTheLevelUpAvailableWithOneCollect) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  StoreLevel(0, 10);
  Press(MenuData().levelUpButton.get());
  // Opening another popup must drop the handlers of the one it replaces. The level-up itself is
  // spent only by a collect, so it is still available afterwards.
  economy.OfflineHasEnded(600, Deferred(50));
  EXPECT_EQ(State(), MenuState::OfflineRewards1);
  EXPECT_EQ(panel.PopupHandlerCount(MenuState::LevelUp1), 0u);
  EXPECT_TRUE(economy.LevelUpAvailable());
  Press(MenuData().levelUpButton.get());
  // The second press comes while the popup is already open. It must not subscribe again, or the
  // count below would be 6 and one collect would be handled twice.
  Press(MenuData().levelUpButton.get());
  EXPECT_EQ(panel.PopupHandlerCount(MenuState::LevelUp1), 3u) << "collect, video and availability, once each";
  Press(LevelUpMenu().collectButton.get());
  EXPECT_EQ(economy.Level(), 1);
}

// ---- rewards ---------------------------------------------------------------------------------------

TEST_F(MainMenuPopupsTest, TwoRewardsInARowAreCollectedByOnePressAndLoggedEach) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  RecordAnalytics();
  analyticsEvents.clear();
  economy.RewardHasTriggered(RewardType::Random, Deferred(20));
  ASSERT_EQ(State(), MenuState::Reward);
  EXPECT_EQ(RewardMenu().rewardText->number, 20);
  // The second reward arrives while the first still shows. The text changes to the newest amount,
  // 5, and not to the sum, but both changes stay pending with a collect handler each, so one press
  // brings 100 + 20 + 5 = 125.
  economy.RewardHasTriggered(RewardType::Vip, Deferred(5));
  EXPECT_EQ(RewardMenu().rewardText->number, 5);
  EXPECT_EQ(panel.PopupHandlerCount(MenuState::Reward), 2u);
  Press(RewardMenu().collectButton.get());
  EXPECT_EQ(economy.Currency(), 125);
  EXPECT_EQ(economy.DeferredCurrency(), 0);
  EXPECT_THAT(ResourceLog(), ElementsAre("Source Reward Random 20", "Source Reward Vip 5"));
  Press(RewardMenu().collectButton.get());
  EXPECT_EQ(economy.Currency(), 125);
  AfterEffect();
  EXPECT_EQ(State(), MenuState::None);
}

// 1.401298e-45 is about the smallest positive float, and an amount has to be above it to open the
// popup. 3e-45 is roughly twice that and passes even after rounding to float. Zero and negative
// amounts fail the same comparison.
TEST_F(MainMenuPopupsTest, ARewardNotAboveTheFloatEpsilonOpensNothingAndStaysDeferred) {
  Open();
  EconomyGameManager& economy = Economy();
  for (double amount : {0.0, 1.401298e-45, -5.0}) {
    SCOPED_TRACE(amount);
    economy.RewardHasTriggered(RewardType::Random, Deferred(amount));
    EXPECT_EQ(State(), MenuState::None);
  }
  economy.RewardHasTriggered(RewardType::Random, Deferred(3e-45));
  EXPECT_EQ(State(), MenuState::Reward) << "the smallest amount above it opens the popup";
  EXPECT_EQ(economy.Currency(), 100);
}

// ---- the bank ----------------------------------------------------------------------------------------

TEST_F(MainMenuPopupsTest, TheBankSectionShowsTheBankAndItsButtonOnlyWhileItHoldsSomething) {
  Open(true);
  EconomyGameManager& economy = Economy();
  UiDataPanelIdleMainMenuExperiment& bank = Bank();
  EXPECT_EQ(bank.experimentSelector->CurrentStateString(), "On");
  EXPECT_EQ(bank.bankRewardMultipier->number, 4);
  EXPECT_FALSE(Pressable(bank.bankButton.get()));
  economy.SetBankCurrency(12);
  EXPECT_TRUE(Pressable(bank.bankButton.get()));
  // The target is compared and not the number on display, which may still be counting towards it.
  // For an emptied bank the current value is checked as well, as that has to be 0 immediately.
  EXPECT_DOUBLE_EQ(bank.bankCurrencyText->TargetValue, 12);
  economy.SetBankCurrency(0);
  EXPECT_FALSE(Pressable(bank.bankButton.get()));
  EXPECT_DOUBLE_EQ(bank.bankCurrencyText->TargetValue, 0);
  EXPECT_DOUBLE_EQ(bank.bankCurrencyText->RawCurrentValue(), 0) << "the counter stops at 0 at once";
}

// The plain bank collect follows the same order as the plain level-up: pay at the press, play the
// effect, then announce a due unlock. The first press moves the 12 from the bank to the balance,
// 100 to 112, so the second finds nothing left to pay.
TEST_F(MainMenuPopupsTest, ABankCollectIsFollowedByAnOrnamentUnlockAfterTheCoins) {
  EconomyGameManager::hooks.supportsUnlocks = true;
  MainMenuPanel& panel = Open(true, {{"MetaDataStorageIdleUnlocks", R"("type": "Ornament")"}});
  EconomyGameManager& economy = Economy();
  UiDataPanelIdleMainMenuExperiment& bank = Bank();
  economy.SetBankCurrency(12);
  Press(bank.bankButton.get());
  ASSERT_EQ(State(), MenuState::BankCollect1);
  EXPECT_TRUE(Pressable(bank.bankCollectRewardedButton.get()));
  Press(bank.bankCollectButton.get());
  Press(bank.bankCollectButton.get());
  EXPECT_EQ(economy.Currency(), 112);
  EXPECT_EQ(economy.BankCurrency(), 0);
  EXPECT_TRUE(bank.bankCollectBounce->Restart) << "the bank bounces as it pays";
  EXPECT_EQ(State(), MenuState::BankCollect1) << "the coins play first";
  AfterEffect();
  EXPECT_EQ(State(), MenuState::Unlocks);
  EXPECT_EQ(MenuData().unlocksSelector->CurrentStateString(), "Ornament");
  EXPECT_EQ(panel.PopupHandlerCount(MenuState::BankCollect1), 0u);
}

// The bank differs from the offline and level-up popups when a video is not watched: it opens no
// second page and pays the plain 10 at once. A watched video credits nothing yet and offers 10 x 4
// = 40 on its page.
TEST_F(MainMenuPopupsTest, ABankVideoShowsItsPageWhenWatchedAndPaysThePlainBankAtOnceOtherwise) {
  struct Case {
    const char* name;
    VideoEnd end;
    MenuState state;
    double credited;  // at the video's end
  };
  const Case cases[] = {{"watched", VideoEnd::Watched, MenuState::BankCollect2, 0},
                        {"cancelled", VideoEnd::Cancelled, MenuState::None, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    EconomyGameManager::hooks = EconomyHooks{};
    EconomyGameManager::hooks.scriptVideos = true;
    Open(true);
    EconomyGameManager& economy = Economy();
    UiDataPanelIdleMainMenuExperiment& bank = Bank();
    economy.SetBankCurrency(10);
    Press(bank.bankButton.get());
    Press(bank.bankCollectRewardedButton.get());
    EXPECT_EQ(State(), MenuState::None);
    ASSERT_EQ(economy.videos.size(), 1u);
    EXPECT_EQ(economy.videos[0].placement, "bank_collect");
    EndLastVideo(c.end);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(economy.Currency(), start + c.credited);
    // The bank is empty after either ending, even while the 40 still waits for its collect, so the
    // same coins cannot be collected a second time through the bank button.
    EXPECT_EQ(economy.BankCurrency(), 0);
    if (c.state != MenuState::BankCollect2) continue;
    EXPECT_EQ(bank.bankRewardedCurrencyText->number, 40);
    Press(bank.bankCollectButton.get());
    Press(bank.bankCollectButton.get());
    EXPECT_EQ(economy.Currency(), start + 40);
    AfterEffect();
    EXPECT_EQ(State(), MenuState::None);
  }
}

// ---- the once-released change ---------------------------------------------------------------------

TEST_F(MainMenuPopupsTest, APopupsChangeReleasedTwiceCreditsOnce) {
  Open();
  EconomyGameManager& economy = Economy();
  RecordEvents();
  // The holder reports through its result whether this call did the release: true the first time,
  // false afterwards. The single recorded event shows that the second call does not touch the
  // balance at all.
  main_menu::PopupChange held(Deferred(7));
  events.clear();
  EXPECT_TRUE(held.Release());
  EXPECT_FALSE(held.Release());
  EXPECT_EQ(economy.Currency(), 107);
  EXPECT_THAT(events, ElementsAre("Currency 100>107"));
}

// ---- the repository's scene --------------------------------------------------------------------------

class PopupWidgetsTest : public MainMenuPopupsTest {
 protected:
  // Set in the constructor because Open() reads the flag to choose between the authored scene and
  // the built node tree.
  PopupWidgetsTest() { authoredScene_ = true; }

  // A popup, shown or not, under the scene's Popups.
  static platform::SceneObject& Object(const char* name) {
    platform::SceneObject* popups = platform::SceneObject::FindByName("Popups");
    // Throwing with the name makes a renamed or moved object fail clearly, instead of a missing
    // popup passing for a hidden one in the checks with EXPECT_FALSE.
    if (popups == nullptr) throw InvalidOperationException("no Popups in the scene");
    for (std::size_t i = 0; i < popups->childCount(); ++i) {
      if (popups->GetChild(i)->name() == name) return *popups->GetChild(i);
    }
    throw InvalidOperationException(std::string("no ") + name + " under Popups");
  }
  static bool Shows(const char* name) { return Object(name).IsActiveInHierarchy(); }
  // The centre on the screen of the named child of a popup.
  static platform::Vector2 Centre(const char* popup, const char* child) {
    platform::SceneObject* target = nullptr;
    platform::SceneObject& parent = Object(popup);
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
      // The search goes on after a match, so among children of the same name the last one is used.
      if (parent.GetChild(i)->name() == child) target = parent.GetChild(i);
    }
    if (target == nullptr) throw InvalidOperationException(std::string(popup) + " has no " + child);
    platform::RectTransform::Corners corners;
    dynamic_cast<const platform::RectTransform&>(target->transform()).GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230). The cast above throws if the child has no RectTransform.
    return (platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]) +
            platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2])) *
           0.5f;
  }
  void Tap(const char* popup, const char* child) {
    engine().Input().Tap(Centre(popup, child));
    // Gives the tap a few steps to travel through the input to the button before the caller checks
    // its effect.
    Step(3);
  }
};

// Unlike the tests above, most actions here are taps at screen positions, so a button that is
// hidden, covered or not wired in the scene fails the test even where a direct Press() would
// succeed.
TEST_F(PopupWidgetsTest, EachPopupShowsInItsStatesAndItsButtonsTakeTaps) {
  Open();
  EconomyGameManager& economy = Economy();
  ASSERT_TRUE(engine().RunUntil([] { return platform::SceneObject::FindByName("LogoSplash(Clone)") == nullptr; }, 10.0));
  // Read only after the splash has gone, so a change of balance during the wait is not counted in
  // the sums below.
  const double before = economy.Currency();
  for (const char* popup : {"OfflinePopup", "LevelUpPopup", "RewardPopup", "ClosePopup"}) EXPECT_FALSE(Shows(popup));

  // The offline popup: a tap on its video button, a watched video, a tap on collect.
  economy.OfflineHasEnded(600, Deferred(50));
  Step(2);
  EXPECT_TRUE(Shows("OfflinePopup"));
  Tap("OfflinePopup", "Video");
  ASSERT_EQ(economy.videos.size(), 1u);
  EndLastVideo(VideoEnd::Watched);
  Step(2);
  EXPECT_TRUE(Shows("OfflinePopup")) << "its second page";
  Tap("OfflinePopup", "Collect");
  EXPECT_EQ(economy.Currency(), before + 100);
  // 3 s is an upper limit, not the expected time: the effect lasts 0.5 s and the wait ends as soon
  // as the popup is hidden.
  ASSERT_TRUE(engine().RunUntil([] { return !Shows("OfflinePopup"); }, 3.0)) << "gone after its effect";

  // The level-up popup.
  StoreLevel(0, 10);
  Press(MenuData().levelUpButton.get());
  Step(2);
  EXPECT_TRUE(Shows("LevelUpPopup"));
  Tap("LevelUpPopup", "Collect");
  EXPECT_EQ(economy.Level(), 1);
  ASSERT_TRUE(engine().RunUntil([] { return !Shows("LevelUpPopup"); }, 3.0));

  // A reward, then the manager menu and its close button.
  economy.RewardHasTriggered(RewardType::Random, Deferred(20));
  Step(2);
  EXPECT_TRUE(Shows("RewardPopup"));
  Tap("RewardPopup", "Collect");
  // The sum of all three popups: 50 x 2 = 100 from the offline video, 30 from the level-up, which
  // is not checked on its own above, and 20 from this reward.
  EXPECT_EQ(economy.Currency(), before + 150);
  ASSERT_TRUE(engine().RunUntil([] { return !Shows("RewardPopup"); }, 3.0));
  Menu().ShowManager();
  Step(2);
  EXPECT_TRUE(Shows("ClosePopup"));
  Tap("ClosePopup", "Close");
  EXPECT_EQ(State(), MenuState::None);
  EXPECT_FALSE(Shows("ClosePopup"));
}

}  // namespace
}  // namespace tv::tmpl::testing
