// The main menu panel's states and navigation over the template's start-up: the
// layout and settings flags its set-up writes, the menu buttons and the states
// they open, the stored bounce flags, the game's own menus, the popups' press
// handlers and what the panel does once it shuts down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/av/audio_device.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/startup/idle_template_initialiser.hpp"
#include "template/tests/idle_economy_fixture.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl::testing {
namespace {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using MenuState = IdleTemplateGameManager::MenuState;
using ButtonField = platform::Ref<ui::UiDataStorageNodeButton> UiDataPanelIdleMainMenu::*;

// The key names are spelled out here instead of being read from the panel, so a panel that stores
// its flags under another name fails these tests.
constexpr const char* kWorldBounceKey = "IdleGameManager_MainMenu_WorldBounce";
constexpr const char* kZoneBounceKey = "IdleGameManager_MainMenu_ZoneBounce";

// Ornament rows with three levels each.
EconomyRow Ornament(const std::string& id, int world) {
  // A row pairs a table name with the fields of one JSON object, written without the outer braces.
  // The id goes in unescaped, so a quote in it would break the row. Ornament("trophy", 0) gives
  // the id "trophy" in world 0 with costs 30, 60 and 0 and multipliers 1, 1.5 and 2.
  return {"MetaDataStorageIdleOrnament",
          R"("id": ")" + id + R"(", "world": )" + std::to_string(world) +
              R"(, "modify": "Product", "upgradeList": [{"cost": 30, "modifyMultiplier": 1},)"
              R"( {"cost": 60, "modifyMultiplier": 1.5}, {"cost": 0, "modifyMultiplier": 2}])"};
}

// Tests go through Open, which loads rows, boots the economy and waits for the panel, and then
// compare what the scene data, the stored preferences and the panel itself report. Hooks and
// stored values have to be in place before Open, because the panel's set-up reads them.
class MainMenuStatesTest : public IdleEconomyFixture {
 protected:
  // The panel data alone, whatever the repository's scene binds to it.
  MainMenuStatesTest() { AddMainMenuScene(); }

  // The small economy with three levels, and the extra rows.
  static std::vector<EconomyRow> Economy(const std::vector<EconomyRow>& extra) {
    // The extra rows go in last, so what a test adds follows the base rows of the same kind: the
    // small economy's world stays world 0 and an added one becomes world 1.
    std::vector<EconomyRow> rows = SmallEconomy();
    rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": 200, "reward": 20)"});
    rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": 300, "reward": 30)"});
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
  }
  // Two worlds (the second opens at level 2), three zones, bottom buttons and
  // ornaments, as the workout game's data has them.
  static std::vector<EconomyRow> WorkoutLikeRows() {
    // Added to the small economy's single world, this row makes the two world buttons the layout
    // test expects. The three zones below make its three zone buttons when the zones menu is in
    // use.
    return {World(R"("world": "Beach", "initialCurrency": 500, "unlockLevel": 2)"),
            Zone(R"("cost": 0)"),
            Zone(R"("cost": 50)"),
            Zone(R"("cost": 1000, "unlockLevel": 1)"),
            {"MetaDataStorageIdleBottomButton", R"("type": "Product")"},
            {"MetaDataStorageIdleBottomButton", R"("type": "InputRate")"},
            Ornament("trophy", 0),
            Ornament("mascot", 0)};
  }

  // The data must be given before the boot that reads it. The returned reference belongs to the
  // engine of this boot, so fetch a new one after each Restart.
  MainMenuPanel& Open(const std::vector<EconomyRow>& extra = WorkoutLikeRows()) {
    GameData(Economy(extra));
    BootEconomy();
    return WaitForMainMenu();
  }
  // The same store in a new engine, opened again.
  MainMenuPanel& Reopen(const std::vector<EconomyRow>& extra = WorkoutLikeRows()) {
    // Preferences are saved before the engine is replaced, so that values the last run held only
    // in memory are there for the next one to read.
    engine().Prefs().Save();
    Restart();
    return Open(extra);
  }
  // Gives shared ownership, so a test can still query the panel after the UI manager has closed
  // it. The result is null if no panel has that name or it is of another type.
  std::shared_ptr<MainMenuPanel> Shared() {
    return std::dynamic_pointer_cast<MainMenuPanel>(Initialiser().uiManager()->GetPanelByName("uiscene_idle"));
  }
  // Reads the selector in the scene data and not a value kept by the panel, so a state change
  // counts only once it has reached the UI.
  MenuState State() { return MenuData().menuStateSelector->CurrentState(); }
  // The player's level (1) is no world's unlock level, so no set-up resets the
  // worlds flag.
  static std::vector<EconomyRow> AtLevelOne() {
    // These rows only set the unlock level to 2. The tests that use them also store level 1 under
    // LevelKey before Open, and the two must stay different for the flag to survive set-up.
    return {World(R"("world": "Beach", "initialCurrency": 500, "unlockLevel": 2)"), Zone(R"("cost": 0)"),
            Zone(R"("cost": 50)")};
  }
};

// ---- layout and settings flags ---------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  std::function<void()> hooks;
  std::vector<EconomyRow> rows;
  const char* layout;
  std::size_t worldButtons;
  std::size_t zoneButtons;
};

// The first two cases share their rows and differ only in the hooks: the same three zones give no
// zone buttons and a Generic1 flag with the workout game's answers, but three buttons and a Zones
// flag with the template's.
TEST_F(MainMenuStatesTest, TheSetUpWritesTheMenuLayoutFlagsTheHooksAndListsGive) {
  const LayoutCase cases[] = {
      {"the workout game", &IdleEconomyFixture::AnswerAsTheWorkoutGame, WorkoutLikeRows(),
       "Ornaments|Worlds|Generic1", 2, 0},
      {"the template's answers", [] {}, WorkoutLikeRows(), "Ornaments|Worlds|Zones", 2, 3},
      {"both side menus, one world",
       [] {},
       {{"MetaDataStorageIdleSideButton1", R"("type": "InputRate")"},
        {"MetaDataStorageIdleSideButton2", R"("type": "Product")"}},
       "UpgradeMenu1|UpgradeMenu2",
       1,
       0},
      {"zones without the zones menu",
       [] { EconomyGameManager::hooks.useZonesMenu = false; },
       {Zone(R"("cost": 0)"), Zone(R"("cost": 50)")},
       "",
       1,
       0},
      {"one zone is no zones menu", [] {}, {Zone(R"("cost": 0)")}, "", 1, 0},
      {"the game's second menu",
       [] {
         // No rows are added in this case, so both flags come from the hooks alone, unlike the
         // side menus, whose flags follow from rows in the data.
         EconomyGameManager::hooks.supportsGenericMenu1 = true;
         EconomyGameManager::hooks.supportsGenericMenu2 = true;
       },
       {},
       "Generic1|Generic2",
       1,
       0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The hooks are static and shared by all cases. Without this reset, useZonesMenu = false from
    // one case would carry over into the next and hide why its zones menu is absent. The case's
    // own hooks then go on top, still before Open.
    EconomyGameManager::hooks = EconomyHooks{};
    c.hooks();
    MainMenuPanel& menu = Open(c.rows);
    // The flags are compared as one joined text, so their order matters as well as which ones are
    // set.
    EXPECT_EQ(MenuData().topRightSelector->CurrentStateString(), c.layout);
    EXPECT_EQ(menu.worldButtonList.size(), c.worldButtons) << "one world button per world, also for one";
    // The list stays empty whenever the Zones flag is absent, even if the data has zones: two
    // zones with the menu switched off give 0, and so does a single zone.
    EXPECT_EQ(menu.zoneButtonList.size(), c.zoneButtons);
  }
}

TEST_F(MainMenuStatesTest, TheSettingsOfferVibrationAndConsentAndSoundOnlyWhenTheGameHasIt) {
  Open();
  EXPECT_EQ(MenuData().settingSelector->CurrentStateString(), "Haptic|Gdpr");
  Restart();
  // Set between Restart and Open because the selector is written during set-up; a change after
  // Open would come too late for this check.
  EconomyGameManager::hooks.supportsSound = true;
  Open();
  EXPECT_EQ(MenuData().settingSelector->CurrentStateString(), "Haptic|Sound|Gdpr");
}

// ---- menu buttons ---------------------------------------------------------------------------------------

struct ButtonCase {
  const char* name;
  // A pointer to member, so the table can name a button without holding one; it is applied to the
  // live panel data at each press.
  ButtonField button;
  MenuState opens;
};

TEST_F(MainMenuStatesTest, EachMenuButtonOpensItsStateFromAnyStateAndTheCloseButtonReturnsToNone) {
  // No side menus in the data: their buttons still open their states.
  MainMenuPanel& menu = Open();
  const ButtonCase cases[] = {
      {"first side menu", &UiDataPanelIdleMainMenu::upgradeMenu1Button, MenuState::UpgradeMenu1},
      {"second side menu", &UiDataPanelIdleMainMenu::upgradeMenu2Button, MenuState::UpgradeMenu2},
      {"ornaments", &UiDataPanelIdleMainMenu::ornamentsMenuButton, MenuState::Ornaments},
      {"worlds", &UiDataPanelIdleMainMenu::worldsMenuButton, MenuState::Worlds},
      {"zones", &UiDataPanelIdleMainMenu::zonesMenuButton, MenuState::Zones},
      {"settings", &UiDataPanelIdleMainMenu::settingsButton, MenuState::Settings},
      {"first game menu", &UiDataPanelIdleMainMenu::genericMenu1Button, MenuState::Generic1},
      {"second game menu", &UiDataPanelIdleMainMenu::genericMenu2Button, MenuState::Generic2},
  };
  // Eight buttons from three starting states make 24 runs. Settings is both a start and a target,
  // which shows that a button sets its state and does not toggle it, and LevelUp1 shows that an
  // open popup does not block the buttons.
  for (const MenuState from : {MenuState::None, MenuState::Settings, MenuState::LevelUp1}) {
    for (const ButtonCase& c : cases) {
      SCOPED_TRACE(c.name);
      menu.SetCurrentMenuState(from);
      Press((MenuData().*(c.button)).get());
      EXPECT_EQ(State(), c.opens);
      Press(MenuData().closeMenuButton.get());
      EXPECT_EQ(State(), MenuState::None);
    }
  }
}

TEST_F(MainMenuStatesTest, TheConsentButtonClosesTheSettings) {
  Open();
  // Settings is opened first, so that ending in None is a change made by the consent button and
  // not simply the state after start-up.
  Press(MenuData().settingsButton.get());
  Press(MenuData().gdprButton.get());
  EXPECT_EQ(State(), MenuState::None);
}

TEST_F(MainMenuStatesTest, TheSoundAndVibrationButtonsSwitchTheStoredSettingsAndShowWhatWasStored) {
  EconomyGameManager::hooks.supportsSound = true;
  Open();
  // The base class is named because this fixture's own Economy(extra), which builds rows, hides
  // the inherited function that returns the game manager.
  EconomyGameManager& economy = IdleEconomyFixture::Economy();
  UiDataPanelIdleMainMenu& data = MenuData();
  EXPECT_TRUE(data.soundEnabledSelector->CurrentBooleanState());
  EXPECT_TRUE(data.hapticEnabledSelector->CurrentBooleanState());

  Press(data.soundButton.get());
  EXPECT_FALSE(economy.SoundEnabled());
  EXPECT_FALSE(data.soundEnabledSelector->CurrentBooleanState());
  // The switch must reach the audio device too, not just the stored setting and the selector.
  EXPECT_EQ(platform::AudioDevice::Of(engine()).MasterVolume(), 0.0f);
  Press(data.soundButton.get());
  EXPECT_TRUE(economy.SoundEnabled());
  EXPECT_TRUE(data.soundEnabledSelector->CurrentBooleanState());

  // Counted here because earlier steps may already have vibrated. Only the difference matters: 0
  // after switching off, 1 after switching back on.
  const std::size_t before = Device().Vibrator().Vibrations().size();
  Press(data.hapticButton.get());
  EXPECT_FALSE(economy.HapticEnabled());
  EXPECT_FALSE(data.hapticEnabledSelector->CurrentBooleanState());
  EXPECT_EQ(Device().Vibrator().Vibrations().size(), before) << "switching off does not vibrate";
  Press(data.hapticButton.get());
  EXPECT_TRUE(data.hapticEnabledSelector->CurrentBooleanState());
  EXPECT_EQ(Device().Vibrator().Vibrations().size(), before + 1);
}

TEST_F(MainMenuStatesTest, TheBannerSelectorFollowsOnlyTheFirstAvailabilityChangeAfterSetUp) {
  Open();
  EconomyGameManager& economy = IdleEconomyFixture::Economy();
  ui::UiDataStorageNodeSelectorToggle& banner = *MenuData().bannerSelector;
  EXPECT_FALSE(banner.CurrentBooleanState()) << "the game requests no banners";
  economy.BannerAvailabilityHasChanged(true);
  EXPECT_TRUE(banner.CurrentBooleanState());
  // The first change moved the selector from false to true. This second one is ignored, so it
  // stays true although the banner is no longer available.
  economy.BannerAvailabilityHasChanged(false);
  EXPECT_TRUE(banner.CurrentBooleanState());
}

// ---- bounce flags --------------------------------------------------------------------------------------

TEST_F(MainMenuStatesTest, OpeningTheWorldsOrZonesMenuStoresItsBounceFlagAcrossRestarts) {
  // Stored before Open so that the economy starts at level 1, which the rows' unlock level of 2
  // does not match.
  Prefs().SetInt(IdleTemplateGameManager::LevelKey, 1);
  MainMenuPanel& menu = Open(AtLevelOne());
  EXPECT_FALSE(menu.CancelWorldsButtonBounce());
  EXPECT_FALSE(menu.CancelZonesButtonBounce());
  // Reading an unset flag gives false and must not write a default, so the key is still absent
  // after both reads.
  EXPECT_FALSE(Prefs().HasKey(kWorldBounceKey));

  Press(MenuData().worldsMenuButton.get());
  EXPECT_EQ(State(), MenuState::Worlds);
  // The fallback of -1 tells a missing key apart from a stored 0, so this passes only if the menu
  // really wrote 1.
  EXPECT_EQ(Prefs().GetInt(kWorldBounceKey, -1), 1);
  EXPECT_FALSE(Prefs().HasKey(kZoneBounceKey));
  Press(MenuData().zonesMenuButton.get());
  EXPECT_EQ(State(), MenuState::Zones);
  EXPECT_EQ(Prefs().GetInt(kZoneBounceKey, -1), 1);

  // From here on use only the new reference: the earlier panel belonged to the engine that Reopen
  // replaced.
  MainMenuPanel& again = Reopen(AtLevelOne());
  EXPECT_TRUE(again.CancelWorldsButtonBounce());
  EXPECT_TRUE(again.CancelZonesButtonBounce());
  again.SetCancelWorldsButtonBounce(false);
  // Clearing the flag stores 0 and keeps the key; had it been deleted, the fallback of -1 would
  // come back.
  EXPECT_EQ(Prefs().GetInt(kWorldBounceKey, -1), 0);
}

TEST_F(MainMenuStatesTest, UnreadableBounceFlagsReadAsNotCancelled) {
  // The panel stores these flags as integers. A string and a float under the same keys must read
  // as false, even though "true" and 1.0 look like a set flag.
  Prefs().SetString(kWorldBounceKey, "true");
  Prefs().SetFloat(kZoneBounceKey, 1.0f);
  Prefs().SetInt(IdleTemplateGameManager::LevelKey, 1);
  MainMenuPanel& menu = Open(AtLevelOne());
  EXPECT_FALSE(menu.CancelWorldsButtonBounce());
  EXPECT_FALSE(menu.CancelZonesButtonBounce());
}

// ---- the game's own menus --------------------------------------------------------------------------------

struct CloseGenericCase {
  // Where both states are equal, the close call has to leave the menu alone.
  MenuState from;
  MenuState after;
};

TEST_F(MainMenuStatesTest, CloseGenericClosesOnlyTheGamesOwnMenus) {
  MainMenuPanel& menu = Open();
  const CloseGenericCase cases[] = {
      {MenuState::Generic1, MenuState::None}, {MenuState::Generic2, MenuState::None},
      {MenuState::Settings, MenuState::Settings}, {MenuState::Worlds, MenuState::Worlds},
      {MenuState::LevelUp1, MenuState::LevelUp1}, {MenuState::None, MenuState::None},
  };
  for (const CloseGenericCase& c : cases) {
    SCOPED_TRACE(platform::EnumToString(c.from));
    menu.SetCurrentMenuState(c.from);
    menu.CloseGeneric();
    EXPECT_EQ(State(), c.after);
    // The first call may already have moved the state to None, so the start is set again before
    // the same close is tried through the game manager.
    menu.SetCurrentMenuState(c.from);
    IdleEconomyFixture::Economy().CloseGenericMenu();
    EXPECT_EQ(State(), c.after) << "through the game manager";
  }
}

TEST_F(MainMenuStatesTest, AGameMenuFindsTheGameManagerAndClosesThroughIt) {
  Open();
  platform::SceneObject* object = platform::SceneObject::Create("SkinMenu");
  auto* generic = object->AddComponent<IdleTemplateGenericMenu>();
  // The component is handed only the UI manager and has to reach the game manager through it; the
  // next check compares addresses, so an equal copy would not do.
  generic->Initialise(Initialiser().uiManager());
  EXPECT_EQ(generic->GameManager(), &IdleEconomyFixture::Economy());
  Press(MenuData().genericMenu1Button.get());
  generic->Close();
  EXPECT_EQ(State(), MenuState::None);
  // The same Close call must do nothing while a state other than a game menu is showing.
  Press(MenuData().settingsButton.get());
  generic->Close();
  EXPECT_EQ(State(), MenuState::Settings);
}

// ---- popup handlers ------------------------------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  MenuState popup;
  // Gets both the panel and its data, so a case can leave by a panel call, a button press or a
  // direct write to the selector.
  std::function<void(MainMenuPanel&, UiDataPanelIdleMainMenu&)> leave;
};

TEST_F(MainMenuStatesTest, APopupsHandlersGoWhenTheStateLeavesItByAnyPath) {
  MainMenuPanel& menu = Open();
  // The case that writes the selector directly bypasses SetCurrentMenuState, so the clean-up has
  // to follow the selector's change and not just the panel's own setter. Settings and Generic1
  // show that ordinary menu states can hold handlers as well.
  const LeaveCase cases[] = {
      {"the close button", MenuState::LevelUp1,
       [](MainMenuPanel&, UiDataPanelIdleMainMenu& data) { Press(data.closeMenuButton.get()); }},
      {"a menu button", MenuState::OfflineRewards1,
       [](MainMenuPanel&, UiDataPanelIdleMainMenu& data) { Press(data.settingsButton.get()); }},
      {"the worlds button", MenuState::Reward,
       [](MainMenuPanel&, UiDataPanelIdleMainMenu& data) { Press(data.worldsMenuButton.get()); }},
      {"another popup", MenuState::LevelUp1,
       [](MainMenuPanel& panel, UiDataPanelIdleMainMenu&) { panel.SetCurrentMenuState(MenuState::OfflineRewards1); }},
      {"the selector written directly", MenuState::BankCollect1,
       [](MainMenuPanel&, UiDataPanelIdleMainMenu& data) { data.menuStateSelector->CurrentState(MenuState::Unlocks); }},
      {"the consent button", MenuState::Settings,
       [](MainMenuPanel&, UiDataPanelIdleMainMenu& data) { Press(data.gdprButton.get()); }},
      {"a game menu's close", MenuState::Generic1, [](MainMenuPanel& panel, UiDataPanelIdleMainMenu&) { panel.CloseGeneric(); }},
  };
  // Handlers are told apart by address. Two different locals give two different keys, and the
  // value of the int plays no part.
  int dummy = 0;
  const MainMenuPanel::PopupKey collect = &dummy;
  const MainMenuPanel::PopupKey availability = &collect;
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiDataPanelIdleMainMenu& data = MenuData();
    ui::UiDataStorageNodeButton& button = *data.levelUp.collectButton;
    // The button may already have subscribers of its own, so the later check is for a return to
    // this count and not to zero.
    const std::size_t subscribers = button.pressedAction.Count();
    int presses = 0;
    int releases = 0;
    // A press handler subscribes to the button, while a release handler belongs to no button and
    // runs when the popup is left. Both count towards the popup's handlers, hence the 2 below.
    menu.AttachPopupPress(c.popup, &button, collect, [&presses] { ++presses; });
    menu.AttachPopupRelease(c.popup, availability, [&releases] { ++releases; });
    menu.SetCurrentMenuState(c.popup);
    EXPECT_EQ(menu.PopupHandlerCount(c.popup), 2u) << "opening the popup's own state keeps them";
    Press(&button);
    EXPECT_EQ(presses, 1);

    c.leave(menu, data);
    EXPECT_NE(State(), c.popup);
    EXPECT_EQ(menu.PopupHandlerCount(c.popup), 0u);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(button.pressedAction.Count(), subscribers);
    Press(&button);
    EXPECT_EQ(presses, 1) << "the handler is gone from the button";
    // A further state change after the popup has been left must not run the release step a second
    // time.
    menu.SetCurrentMenuState(MenuState::None);
    EXPECT_EQ(releases, 1) << "released once";
  }
}

TEST_F(MainMenuStatesTest, AHandlerIsNeverAttachedTwiceAndAOneShotDetachesItself) {
  MainMenuPanel& menu = Open();
  ui::UiDataStorageNodeButton& collect = *MenuData().levelUp.collectButton;
  ui::UiDataStorageNodeButton& video = *MenuData().levelUp.multiplierButton;
  // The baseline for the later counts: attaching twice under keyA must add 1 to it, not 2.
  const std::size_t subscribers = collect.pressedAction.Count();
  int first = 0, second = 0, other = 0, oneShot = 0;
  int keyA = 0, keyB = 0, keyC = 0;

  // The popup reopens over itself (a second offline end while it shows): the
  // handler under the same key is replaced, not doubled.
  menu.AttachPopupPress(MenuState::LevelUp1, &collect, &keyA, [&first] { ++first; });
  menu.SetCurrentMenuState(MenuState::LevelUp1);
  menu.AttachPopupPress(MenuState::LevelUp1, &collect, &keyA, [&second] { ++second; });
  menu.SetCurrentMenuState(MenuState::LevelUp1);
  EXPECT_EQ(collect.pressedAction.Count(), subscribers + 1);
  menu.AttachPopupPress(MenuState::LevelUp1, &collect, &keyB, [&other] { ++other; });
  menu.AttachPopupPress(MenuState::LevelUp1, &video, &keyC, [&menu, &oneShot, &keyC] {
    ++oneShot;
    // The handler removes itself while its button's press is still being delivered. Detaching
    // comes last, so nothing captured is used once the handler has been removed.
    menu.DetachPopupHandler(MenuState::LevelUp1, &keyC);
  });
  EXPECT_EQ(menu.PopupHandlerCount(MenuState::LevelUp1), 3u);

  // One press of collect runs the keyA replacement and the keyB handler, once each. Video is
  // pressed twice but counts once, since its handler left during the first press, which brings the
  // popup from 3 handlers to 2.
  Press(&collect);
  Press(&video);
  Press(&video);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1) << "one press, one run";
  EXPECT_EQ(other, 1) << "another key is another handler";
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(menu.PopupHandlerCount(MenuState::LevelUp1), 2u);
  // Detaching a key that is no longer there is harmless and reports false.
  EXPECT_FALSE(menu.DetachPopupHandler(MenuState::LevelUp1, &keyC));

  // Drops the two handlers left, keyA's and keyB's, both on the collect button, so its count falls
  // back to the baseline.
  menu.DetachPopup(MenuState::LevelUp1);
  EXPECT_EQ(collect.pressedAction.Count(), subscribers);
  EXPECT_EQ(State(), MenuState::LevelUp1) << "detaching changes no state";
}

// ---- shutdown --------------------------------------------------------------------------------------------------

TEST_F(MainMenuStatesTest, NothingIsWrittenOnceThePanelShutsDownAndPressesDuringTheShutdownAreIgnored) {
  Prefs().SetInt(IdleTemplateGameManager::LevelKey, 1);
  Open(AtLevelOne());
  // Holding shared ownership keeps the panel alive past Close, so the checks below query a panel
  // that has shut down and not a destroyed one.
  std::shared_ptr<MainMenuPanel> menu = Shared();
  ASSERT_NE(menu, nullptr);
  EconomyGameManager& economy = IdleEconomyFixture::Economy();
  UiDataPanelIdleMainMenu& data = MenuData();
  UiDataStorageNodeSelectorIdleMenuState* selector = data.menuStateSelector.get();
  int popupPresses = 0;
  MenuState stateDuringShutdown = MenuState::None;
  bool liveDuringShutdown = true;
  int key = 0, releaseKey = 0;
  menu->SetCurrentMenuState(MenuState::Reward);
  menu->AttachPopupPress(MenuState::Reward, data.reward.collectButton.get(), &key, [&popupPresses] { ++popupPresses; });
  // A release step runs while the panel shuts down: presses it makes reach nothing.
  menu->AttachPopupRelease(MenuState::Reward, &releaseKey, [&] {
    liveDuringShutdown = menu->Live();
    Press(data.worldsMenuButton.get());
    Press(data.zonesMenuButton.get());
    Press(data.reward.collectButton.get());
    // If this press got through, it would switch the stored sound setting off; SoundEnabled is
    // still true after Close.
    Press(data.soundButton.get());
    economy.CurrencyHasChanged(1, 2);
    stateDuringShutdown = selector->CurrentState();
  });

  Initialiser().uiManager()->Close(menu);
  // The panel must stop being live before its release steps run; otherwise the presses made in
  // this one would still be handled.
  EXPECT_FALSE(liveDuringShutdown);
  EXPECT_TRUE(menu->ShuttingDown());
  // Still Reward: neither the two menu presses nor the shutdown itself had changed the selector by
  // the time the release step read it.
  EXPECT_EQ(stateDuringShutdown, MenuState::Reward);
  EXPECT_EQ(popupPresses, 0);
  EXPECT_FALSE(Prefs().HasKey(kWorldBounceKey));
  EXPECT_FALSE(Prefs().HasKey(kZoneBounceKey));
  EXPECT_TRUE(economy.SoundEnabled());
  EXPECT_EQ(menu->PopupHandlerCount(MenuState::Reward), 0u);
  // The game manager must let go of the panel on close, since the calls below go through it and
  // have to cope with finding none.
  EXPECT_EQ(economy.mainMenuPanel(), nullptr);

  // Afterwards nothing reaches the panel: the economy's events, the relays and
  // the game menus' close all find no menu.
  economy.CurrencyHasChanged(2, 3);
  economy.WorldHasChanged(0, 0);
  economy.PlayerHasLevelledUp(1);
  economy.BannerAvailabilityHasChanged(true);
  economy.CloseGenericMenu();
  economy.OnCrossPromotionIsAvailable("https://videos.example.com/promo.mp4", 1, "https://x.example.com", nullptr,
                                      nullptr);
  // Calls made straight on the closed panel must also do nothing. The bounce flag is not stored,
  // and attaching with a null button is accepted without being used.
  menu->SetCurrentMenuState(MenuState::Settings);
  menu->SetCancelWorldsButtonBounce(true);
  menu->AttachPopupPress(MenuState::Reward, nullptr, &key, [] {});
  EXPECT_FALSE(Prefs().HasKey(kWorldBounceKey));
  EXPECT_EQ(menu->GameManager(), nullptr);
  // Stepping on gives any work left over from the shutdown a chance to run while the panel is
  // closed.
  Step(3);
}

}  // namespace
}  // namespace tv::tmpl::testing
