// The main menu's buttons, currency counter and earn effect over the authored
// main menu panel and a small economy of the test's: two worlds, three zones,
// three upgrade buttons, three ornaments and three levels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/text.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "template/menu/earn_effect.hpp"
#include "template/menu/main_menu_buttons.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"
#include "template/tests/idle_economy_fixture.hpp"
#include "template/ui/template_ui_manager.hpp"
#include "ui/populators/button_populator.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using UnlockState = UiDataStorageNodeSelectorIdleUnlock::State;
using MenuState = idle_template_detail::MenuState;
using AnimateState = ui::UiDataStorageNodeAnimate::State;

class MainMenuButtonsTest : public IdleEconomyFixture {
 protected:
  // Level rows: 10, 20 and 30 experience (the top level is 2). World 1 opens
  // at level 2; zone 1 costs 50 from level 0, zone 2 costs 1000 from level 1.
  static std::vector<EconomyRow> MenuEconomy() {
    std::vector<EconomyRow> rows = SmallEconomy();
    rows.erase(rows.begin() + 1);  // its world: two of our own instead
    rows.erase(rows.end() - 1);    // its one level row
    rows.push_back(World(R"("world": "Home", "currencyPrefix": "$", "initialCurrency": 100)"));
    rows.push_back(World(R"("world": "Beach", "currencyPrefix": "B", "initialCurrency": 500, "unlockLevel": 2)"));
    rows.push_back(Zone(R"("cost": 0)"));
    rows.push_back(Zone(R"("cost": 50)"));
    rows.push_back(Zone(R"("cost": 1000, "unlockLevel": 1)"));
    for (const char* xp : {"10", "20", "30"}) rows.push_back({"MetaDataStorageIdleLevelUp", R"("xp": )" + std::string(xp)});
    rows.push_back({"MetaDataStorageIdleBottomButton", R"("type": "Product")"});
    rows.push_back({"MetaDataStorageIdleBottomButton", R"("type": "InputRate")"});
    rows.push_back(Level("ProcessingRate", R"("cost": 3, "multiplier": 3)"));
    rows.push_back({"MetaDataStorageIdleSideButton1", R"("type": "ProcessingRate")"});
    rows.push_back(Ornament("trophy", 0, 0));
    rows.push_back(Ornament("mascot", 0, 1));
    rows.push_back(Ornament("trophy", 1, 0));
    return rows;
  }
  // Three levels: 30 to reach level 1, 60 to reach the top level 2.
  static EconomyRow Ornament(const std::string& id, int world, int unlockLevel) {
    return {"MetaDataStorageIdleOrnament",
            R"("id": ")" + id + R"(", "world": )" + std::to_string(world) + R"(, "unlockLevel": )" +
                std::to_string(unlockLevel) +
                R"(, "modify": "Product", "upgradeList": [{"cost": 30, "modifyMultiplier": 1},)"
                R"( {"cost": 60, "modifyMultiplier": 1.5}, {"cost": 0, "modifyMultiplier": 2}])"};
  }

  // Boots the economy on the rows; the economy opens the main menu over itself.
  MainMenuPanel& Open(const std::vector<EconomyRow>& rows = MenuEconomy()) {
    GameData(rows);
    EconomyGameManager& economy = BootEconomy();
    engine().RunUntil([&economy] { return economy.mainMenuPanel() != nullptr; }, 2.0);
    panel_ = economy.mainMenuPanel();
    if (!panel_) throw InvalidOperationException("the main menu did not load");
    return *panel_;
  }
  MainMenuPanel& Panel() { return *panel_; }
  const UiDataPanelIdleMainMenu& Nodes() { return *panel_->PanelData; }

  MainMenuPanel::IdleUpgradeButton& UpgradeButton(IdleUpgrade upgrade) { return *panel_->upgradeButtonMap.at(upgrade); }
  MainMenuPanel::OrnamentButton& OrnamentButton(const std::string& id, int world) {
    return *panel_->ornamentButtonMap.at({id, world});
  }
  MainMenuPanel::ZoneButton& ZoneButton(int zone) { return *panel_->zoneButtonList.at(static_cast<std::size_t>(zone)); }

  static bool Pressable(const MainMenuPanel::Button<>& button) {
    return button.UiButton->pressEnabled.Value();
  }
  static std::string Shown(ui::UiDataStorageNodeTextCommon& text) { return text.Format(text.AssignedText()); }
  // A frame first: a button takes the one touch a frame allows.
  void Press(const MainMenuPanel::Button<>& button) {
    Frame();
    button.UiButton->OnPressed(nullptr);
  }

  // A main camera at (0, 1, -10) looking along +z, as the start-up scene has one.
  platform::SceneObject& MainCamera() {
    platform::SceneObject* camera = platform::SceneObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform().set_position({0, 1, -10});
    camera->AddComponent<platform::Camera>();
    return *camera;
  }

  void SetLevel(int level) { Store().SetInt(IdleTemplateGameManager::LevelKey, level); }
  // The menu state selector reports its transition complete, as its widget would.
  void CompleteTransition() {
    auto& selector = *Nodes().menuStateSelector;
    selector.OnStateComplete(selector.CurrentStateString());
  }

  MainMenuPanel* panel_ = nullptr;
};

// ---- the currency counter -----------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, TheCounterCountsOnFromTheValueOnScreenNotFromTheLastTarget) {
  MainMenuPanel& panel = Open();
  EconomyGameManager& economy = Economy();
  ui::UiDataStorageNodeNumberCountText& counter = *Nodes().currencyText;
  ASSERT_NE(counter.animateCountDataStorage, nullptr);
  (void)panel;
  EXPECT_DOUBLE_EQ(counter.RawCurrentValue(), 100);

  economy.SetCurrency(200);
  EXPECT_DOUBLE_EQ(counter.StartValue, 100);
  EXPECT_DOUBLE_EQ(counter.TargetValue, 200);
  // Half of the authored half-second count.
  RunFor(0.25);
  const double onScreen = counter.RawCurrentValue();
  EXPECT_GT(onScreen, 120);
  EXPECT_LT(onScreen, 180);

  economy.SetCurrency(300);
  EXPECT_NEAR(counter.StartValue, onScreen, 1e-9);
  EXPECT_DOUBLE_EQ(counter.TargetValue, 300);
  EXPECT_NEAR(counter.RawCurrentValue(), onScreen, 1e-9);
  RunFor(1.0);
  EXPECT_DOUBLE_EQ(counter.RawCurrentValue(), 300);
  EXPECT_EQ(Shown(counter), "$300");
}

TEST_F(MainMenuButtonsTest, AWorldChangeJumpsTheCounterToTheNewBalanceAndSetsTheWorldIndex) {
  Open();
  EconomyGameManager& economy = Economy();
  ui::UiDataStorageNodeNumberCountText& counter = *Nodes().currencyText;
  // The index selector is written by world changes only, not at set-up.
  EXPECT_FALSE(Nodes().worldSelector->index.Assigned());
  economy.SetCurrency(150);
  SetLevel(2);

  economy.SelectWorld(1);
  EXPECT_DOUBLE_EQ(counter.StartValue, 500);
  EXPECT_DOUBLE_EQ(counter.TargetValue, 500);
  EXPECT_DOUBLE_EQ(counter.RawCurrentValue(), 500);
  EXPECT_EQ(Nodes().worldSelector->index.Value(), 2);
  EXPECT_EQ(Nodes().currencyPrefixString->AssignedText(), "B");
  EXPECT_EQ(Shown(counter), "B500");
  Frame();
  EXPECT_DOUBLE_EQ(counter.RawCurrentValue(), 500);
}

// ---- buttons ------------------------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, EachButtonGetsItsTitleKeyItsCellAndItsLevelShownFromOne) {
  MainMenuPanel& panel = Open();
  std::vector<IdleUpgrade> made;
  for (const auto& entry : panel.upgradeButtonMap) made.push_back(entry.first);
  EXPECT_THAT(made, ElementsAre(IdleUpgrade::InputRate, IdleUpgrade::Product, IdleUpgrade::ProcessingRate));
  // Every button writes the nodes of its own clone.
  EXPECT_NE(UpgradeButton(IdleUpgrade::Product).Cell, UpgradeButton(IdleUpgrade::InputRate).Cell);
  EXPECT_EQ(UpgradeButton(IdleUpgrade::Product).Cell->customIdentifier, "Product");
  EXPECT_EQ(ZoneButton(2).Cell->customIdentifier, "2");

  struct Case {
    const MainMenuPanel::Button<>* button;
    std::string title;
  };
  const std::vector<Case> cases = {
      {&UpgradeButton(IdleUpgrade::InputRate), "loc_idle_inputrate"},
      {&UpgradeButton(IdleUpgrade::ProcessingRate), "loc_idle_processingrate"},
      {&OrnamentButton("trophy", 0), "loc_ornaments_trophy"},
      {panel.worldButtonList.at(0).get(), "loc_worlds_world_1"},
      {panel.worldButtonList.at(1).get(), "loc_worlds_world_2"},
      {&ZoneButton(0), "loc_zones_zone1"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.button->Title, nullptr);
    const auto& key = c.button->Title->text.Value();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Key(), c.title);
  }

  // Ornament level 0 and unlock level 1 are shown as 1 and 2; the level bar likewise.
  EXPECT_EQ(OrnamentButton("trophy", 0).Level->number, 1);
  EXPECT_EQ(OrnamentButton("mascot", 0).UnlockLevel->number, 2);
  EXPECT_EQ(OrnamentButton("mascot", 0).Selector->CurrentState(), UnlockState::Locked);
  EXPECT_EQ(panel.worldButtonList.at(1)->UnlockLevel->number, 3);
  EXPECT_EQ(ZoneButton(2).UnlockLevel->number, 2);
  EXPECT_EQ(Nodes().levelText->number, 1);
  // The next world opens at level 2, shown as 3.
  EXPECT_EQ(Nodes().nextWorldLevel->number, 3);
  EXPECT_EQ(Nodes().nextWorldSelector->index.Value(), 2);
  EXPECT_EQ(Nodes().nextWorldName->text.Value()->Key(), "loc_worlds_world_2");
}

// With the globals' useWorldId a world's title takes its row's id, in lower case.
TEST_F(MainMenuButtonsTest, WorldTitlesTakeTheWorldsIdWhenTheEconomyKeysWorldsByIt) {
  std::vector<EconomyRow> rows = MenuEconomy();
  rows.front() = Globals(R"("useWorldId": true)");
  for (EconomyRow& row : rows) {
    if (row.type != "MetaDataStorageIdleWorld") continue;
    row.fields += row.fields.find("Home") != std::string::npos ? R"(, "id": "City")" : R"(, "id": "Beach")";
  }
  MainMenuPanel& panel = Open(rows);
  EXPECT_EQ(panel.worldButtonList.at(0)->Title->text.Value()->Key(), "loc_worlds_city");
  EXPECT_EQ(panel.worldButtonList.at(1)->Title->text.Value()->Key(), "loc_worlds_beach");
  EXPECT_EQ(Nodes().nextWorldName->text.Value()->Key(), "loc_worlds_beach");
}

TEST_F(MainMenuButtonsTest, AnUpgradeAtItsMaximumShowsTheAuthoredLabelAndIsNotPressable) {
  Open();
  EconomyGameManager& economy = Economy();
  economy.SetCurrency(1000);
  MainMenuPanel::IdleUpgradeButton& product = UpgradeButton(IdleUpgrade::Product);
  EXPECT_TRUE(Pressable(product));
  EXPECT_FALSE(product.Cost->bypassFormatting);
  EXPECT_EQ(Shown(*product.Cost), "$10");

  // Pressed through its node twice: the economy buys, the events refresh the button.
  Press(product);
  EXPECT_EQ(economy.GetUpgradeLevel(IdleUpgrade::Product, 0, 0), 1);
  EXPECT_EQ(product.Level->number, 2);
  Press(product);
  EXPECT_EQ(economy.GetUpgradeLevel(IdleUpgrade::Product, 0, 0), 2);
  EXPECT_TRUE(product.Cost->bypassFormatting);
  EXPECT_EQ(Shown(*product.Cost), "MAX");
  EXPECT_FALSE(Pressable(product));
  EXPECT_EQ(product.Selector->CurrentState(), UnlockState::Unlocked);
  // A currency change keeps it unpressable.
  economy.SetCurrency(5000);
  EXPECT_FALSE(Pressable(product));
}

TEST_F(MainMenuButtonsTest, ACurrencyChangeDecidesWhichUpgradesAndOrnamentsCanBeBought) {
  Open();
  EconomyGameManager& economy = Economy();
  economy.SetCurrency(0);
  EXPECT_FALSE(Pressable(UpgradeButton(IdleUpgrade::Product)));
  EXPECT_FALSE(Nodes().ornamentsMenuActiveSelector->CurrentBooleanState());
  EXPECT_FALSE(Nodes().upgradeMenu1ActiveSelector->CurrentBooleanState());

  economy.SetCurrency(40);
  EXPECT_TRUE(Pressable(UpgradeButton(IdleUpgrade::Product)));
  EXPECT_TRUE(Pressable(OrnamentButton("trophy", 0)));
  EXPECT_TRUE(Nodes().ornamentsMenuActiveSelector->CurrentBooleanState());
  EXPECT_TRUE(Nodes().upgradeMenu1ActiveSelector->CurrentBooleanState());
  // No second list of side buttons: its indicator stays off.
  EXPECT_FALSE(Nodes().upgradeMenu2ActiveSelector->CurrentBooleanState());
  // The other world's ornament is hidden and never counts.
  EXPECT_FALSE(OrnamentButton("trophy", 1).Enable->enabledSelf.Value());
  EXPECT_TRUE(OrnamentButton("trophy", 0).Enable->enabledSelf.Value());
}

TEST_F(MainMenuButtonsTest, TheBottomMenuShowsARowPerUpgradeAndATapOnARowBuysIt) {
  Open();
  EconomyGameManager& economy = Economy();
  // The start of the game removes the splash that covers the screen.
  ASSERT_TRUE(engine().RunUntil([] { return platform::SceneObject::FindByName("LogoSplash(Clone)") == nullptr; }, 10.0));
  // The rows of the bottom list, bound to their clones (the heads-up
  // display's other buttons are not rows).
  std::vector<ui::populators::UiButtonPopulator*> rows;
  platform::SceneObject* bottomMenu = platform::SceneObject::FindByName("BottomMenu");
  ASSERT_NE(bottomMenu, nullptr);
  {
    std::vector<ui::populators::UiButtonPopulator*> found;
    bottomMenu->GetComponentsInChildren(found, false);
    for (auto* populator : found) {
      if (populator->sceneObject().IsActiveInHierarchy()) rows.push_back(populator);
    }
  }
  ASSERT_EQ(rows.size(), 2u);
  MainMenuPanel::IdleUpgradeButton& product = UpgradeButton(IdleUpgrade::Product);
  ui::populators::UiButtonPopulator* productRow = nullptr;
  for (auto* row : rows) {
    if (row->buttonData.get() == product.UiButton.get()) productRow = row;
  }
  ASSERT_NE(productRow, nullptr);
  std::vector<platform::Text*> texts;
  productRow->sceneObject().GetComponentsInChildren(texts, false);
  std::vector<std::string> shown;
  for (platform::Text* text : texts) shown.push_back(text->text());
  // The game's own name for the upgrade wins over the template's.
  EXPECT_THAT(shown, ElementsAre("Heavier Burden", "Lv 1", "$10"));

  platform::RectTransform::Corners corners;
  dynamic_cast<const platform::RectTransform&>(productRow->button->transform()).GetWorldCorners(corners);
  const platform::Vector2 centre = (platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]) +
                                    platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2])) * 0.5f;
  engine().Input().Tap(centre);
  Step(4);
  EXPECT_EQ(economy.GetUpgradeLevel(IdleUpgrade::Product, 0, 0), 1);
  EXPECT_DOUBLE_EQ(economy.Currency(), 90);
  Step(2);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(texts.at(1)->text(), "Lv 2");
  EXPECT_EQ(texts.at(2)->text(), "$20");
}

TEST_F(MainMenuButtonsTest, EveryTitleTheAuthoredMenuShowsHasAnEnglishText) {
  // The repository's start-up with the authored economy.
  BootStartup();
  IdleTemplateGameManager& economy = *Initialiser().GameManager();
  engine().RunUntil([&economy] { return economy.mainMenuPanel() != nullptr; }, 2.0);
  ASSERT_NE(economy.mainMenuPanel(), nullptr);
  MainMenuPanel& panel = *economy.mainMenuPanel();
  TemplateDataManager& data = *Initialiser().dataManager();
  std::vector<const MainMenuPanel::Button<>*> buttons;
  for (const auto& entry : panel.upgradeButtonMap) buttons.push_back(entry.second.get());
  for (const auto& entry : panel.ornamentButtonMap) buttons.push_back(entry.second.get());
  for (const auto& button : panel.worldButtonList) buttons.push_back(button.get());
  for (const auto& button : panel.zoneButtonList) buttons.push_back(button.get());
  // Three upgrades, three ornaments in each of two worlds, two worlds, four zones.
  EXPECT_EQ(buttons.size(), 3u + 6u + 2u + 4u);
  std::vector<std::string> keys;
  for (const auto* button : buttons) keys.push_back(button->Title->text.Value()->Key());
  keys.push_back(panel.PanelData->nextWorldName->text.Value()->Key());
  for (const std::string& key : keys) {
    const std::string text = data.ConvertLocalisationText(key);
    EXPECT_NE(text, key) << "no text for " << key;
    EXPECT_FALSE(text.empty()) << key;
  }
}

// ---- zones --------------------------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, ZoneButtonsShowTheirStatesAndOnlyAnUnlockableZoneLightsTheMenu) {
  Open();
  EconomyGameManager& economy = Economy();
  struct Case {
    int zone;
    UnlockState state;
    bool pressable;
  };
  auto expect = [&](const std::vector<Case>& cases, bool indicator, const char* when) {
    SCOPED_TRACE(when);
    for (const Case& c : cases) {
      SCOPED_TRACE("zone " + std::to_string(c.zone));
      EXPECT_EQ(ZoneButton(c.zone).Selector->CurrentState(), c.state);
      if (c.state != UnlockState::Locked) {
        EXPECT_EQ(Pressable(ZoneButton(c.zone)), c.pressable);
      }
    }
    EXPECT_EQ(Nodes().zonesMenuActiveSelector->CurrentBooleanState(), indicator);
  };
  // At set-up: the active zone 0, zone 1 for sale (100 >= 50), zone 2 above the level.
  expect({{0, UnlockState::Unlocked, false}, {1, UnlockState::Purchase, true}, {2, UnlockState::Locked, false}},
         true, "at set-up");
  EXPECT_DOUBLE_EQ(ZoneButton(1).Cost->number, 50);

  // Bought through its button: the menu stays open and the zones refresh.
  Nodes().menuStateSelector->CurrentState(MenuState::Zones);
  Press(ZoneButton(1));
  EXPECT_TRUE(economy.GetZoneUnlocked(1));
  EXPECT_EQ(Panel().CurrentMenuState(), MenuState::Zones);
  expect({{0, UnlockState::Unlocked, false}, {1, UnlockState::Unlocked, true}, {2, UnlockState::Locked, false}},
         false, "zone 1 unlocked, zone 2 above the level");

  // A level-up refresh offers zone 2 even though the 50 left do not pay for it.
  SetLevel(1);
  Panel().OnLevelUp(1);
  expect({{0, UnlockState::Unlocked, false}, {1, UnlockState::Unlocked, true}, {2, UnlockState::Purchase, false}},
         true, "zone 2 unaffordable");

  // Choosing an unlocked zone selects it and closes the menu.
  Press(ZoneButton(1));
  EXPECT_EQ(economy.Zone(), 1);
  EXPECT_EQ(Panel().CurrentMenuState(), MenuState::None);
  expect({{0, UnlockState::Unlocked, true}, {1, UnlockState::Unlocked, false}, {2, UnlockState::Purchase, false}},
         true, "zone 1 active");
}

// Kept as the menu has always done it: only zone, level and world events
// refresh the zone buttons, so a rising balance leaves a zone unaffordable.
TEST_F(MainMenuButtonsTest, ZoneAffordabilityWaitsForTheNextZoneRefreshNotTheCurrency) {
  Open();
  EconomyGameManager& economy = Economy();
  SetLevel(1);
  economy.SetCurrency(0);
  Panel().UpdateZoneButtons();
  EXPECT_EQ(ZoneButton(1).Selector->CurrentState(), UnlockState::Purchase);
  EXPECT_FALSE(Pressable(ZoneButton(1)));

  economy.SetCurrency(60);
  EXPECT_FALSE(Pressable(ZoneButton(1)));
  Frame();
  Nodes().zonesMenuButton->OnPressed(nullptr);  // opening the menu refreshes it
  EXPECT_TRUE(Pressable(ZoneButton(1)));
}

// ---- worlds -------------------------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, TheWorldsMenuBouncesOnlyWhileAWorldIsAvailableAndNotYetSeen) {
  Open();
  EconomyGameManager& economy = Economy();
  UiDataStorageNodeBounce& bounce = *Nodes().worldsMenuButtonBounce;
  // Only the current world is open: nothing to choose, no bounce.
  EXPECT_FALSE(Nodes().worldsMenuActiveSelector->CurrentBooleanState());
  ASSERT_TRUE(bounce.animation.Assigned());
  EXPECT_EQ(bounce.animation.Value(), UiDataStorageNodeBounce::Animation::None);

  Panel().SetCancelWorldsButtonBounce(true);
  SetLevel(2);
  // Reaching a world's level makes the bounce come back.
  Panel().OnLevelUp(2);
  EXPECT_FALSE(Panel().CancelWorldsButtonBounce());
  Panel().UpdateWorldButtons();
  EXPECT_TRUE(Nodes().worldsMenuActiveSelector->CurrentBooleanState());
  EXPECT_FALSE(bounce.animation.Assigned() && bounce.animation.currentValueSet);

  // Choosing world 1 selects it and closes the menu; its own button is then not pressable.
  Frame();
  Nodes().worldsMenuButton->OnPressed(nullptr);
  EXPECT_EQ(Panel().CurrentMenuState(), MenuState::Worlds);
  EXPECT_TRUE(Panel().CancelWorldsButtonBounce());
  EXPECT_EQ(bounce.animation.Value(), UiDataStorageNodeBounce::Animation::None);
  Press(*Panel().worldButtonList.at(1));
  EXPECT_EQ(economy.World(), 1);
  EXPECT_EQ(Panel().CurrentMenuState(), MenuState::None);
  EXPECT_FALSE(Pressable(*Panel().worldButtonList.at(1)));
  EXPECT_TRUE(Pressable(*Panel().worldButtonList.at(0)));
  // Only the ornaments of the world on screen show.
  EXPECT_TRUE(OrnamentButton("trophy", 1).Enable->enabledSelf.Value());
  EXPECT_FALSE(OrnamentButton("trophy", 0).Enable->enabledSelf.Value());
}

// ---- ornaments ----------------------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, AnOrnamentIsBoughtOnlyOnceTheMenuHasClosedAfterItsDelay) {
  Open();
  EconomyGameManager& economy = Economy();
  ui::UiManager& ui = *Initialiser().uiManager();
  Nodes().menuStateSelector->CurrentState(MenuState::Ornaments);
  CompleteTransition();
  MainMenuPanel::OrnamentButton& trophy = OrnamentButton("trophy", 0);

  Press(trophy);
  EXPECT_EQ(economy.GetOrnamentLevel("trophy", 0), 0);
  EXPECT_TRUE(ui.InputBlocked());
  EXPECT_TRUE(trophy.PressEffect->active.Value());
  // The authored delay is half a second.
  RunFor(0.4);
  EXPECT_EQ(Panel().CurrentMenuState(), MenuState::Ornaments);
  RunFor(0.2);
  EXPECT_EQ(Panel().CurrentMenuState(), MenuState::None);
  EXPECT_EQ(economy.GetOrnamentLevel("trophy", 0), 0);

  CompleteTransition();
  EXPECT_EQ(economy.GetOrnamentLevel("trophy", 0), 1);
  EXPECT_DOUBLE_EQ(economy.Currency(), 70);
  EXPECT_EQ(trophy.Level->number, 2);
  // The purchase waited for one transition only.
  CompleteTransition();
  EXPECT_EQ(economy.GetOrnamentLevel("trophy", 0), 1);
  Frame();
  EXPECT_FALSE(ui.InputBlocked());
}

TEST_F(MainMenuButtonsTest, APurchaseWhoseCellIsGoneIsDroppedAndItsButtonWritesNothing) {
  Open();
  EconomyGameManager& economy = Economy();
  ui::UiManager& ui = *Initialiser().uiManager();
  MainMenuPanel::OrnamentButton& trophy = OrnamentButton("trophy", 0);
  Press(trophy);
  ui.RemoveListElement(Panel().shared_from_this(), *Nodes().ornamentMenuList, *trophy.Cell);
  RunFor(1.0);
  CompleteTransition();
  EXPECT_EQ(economy.GetOrnamentLevel("trophy", 0), 0);
  EXPECT_DOUBLE_EQ(economy.Currency(), 100);
  // Refreshes reach the button and skip its lost nodes.
  economy.SetCurrency(20);
  EXPECT_FALSE(trophy.Update());
  Panel().UpdateButtons();
}

// ---- the earn effect ----------------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, EarnEffectsComeFromAPoolThatGrowsOnlyToTheEffectsInFlight) {
  Open();
  EconomyGameManager& economy = Economy();
  MainCamera();
  platform::SceneObject* fan = platform::SceneObject::Create("Fan");
  fan->transform().set_position({0, 1, 10});
  UiDataStorageNodeBounce& bounce = *Nodes().currencyBounce;

  for (int i = 0; i < 3; ++i) {
    economy.ProcessProduct(1, fan, 0);
    RunFor(0.5);
  }
  ASSERT_EQ(Panel().earnEffectList.size(), 3u);
  for (const auto& effect : Panel().earnEffectList) EXPECT_TRUE(effect->Active());
  EXPECT_FALSE(bounce.Restart);
  const auto* first = Panel().earnEffectList.front()->Transform.get();
  EXPECT_GT(first->screenPositionWeight, 0.0f);
  EXPECT_LT(first->screenPositionWeight, 0.5f);

  // The first lands two seconds after it started (1.5 s have passed) and bounces the counter.
  int frames = 0;
  while (Panel().earnEffectList.front()->Active() && frames < 120) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 0.5, 2 * kFrame);
  EXPECT_FLOAT_EQ(first->screenPositionWeight, 0.0f);
  EXPECT_TRUE(bounce.Restart);
  EXPECT_TRUE(Panel().earnEffectList.back()->Active());
  economy.ProcessProduct(1, fan, 0);
  EXPECT_EQ(Panel().earnEffectList.size(), 3u);
  EXPECT_TRUE(Panel().earnEffectList.front()->Active());
  // From the fan's place on the screen: straight ahead of the camera, 20 units away.
  const platform::Vector3 start = first->screenPosition.Value();
  EXPECT_FLOAT_EQ(start.z, 20.0f);
  const platform::Vector3 centre = platform::Camera::main()->WorldToScreenPoint({0, 1, 10});
  EXPECT_FLOAT_EQ(start.x, centre.x);
  EXPECT_FLOAT_EQ(start.y, centre.y);
}

TEST_F(MainMenuButtonsTest, NoEarnEffectWithoutAPlaceOrWithoutTheGamesSupport) {
  Open();
  EconomyGameManager& economy = Economy();
  MainCamera();
  platform::SceneObject* fan = platform::SceneObject::Create("Fan");
  economy.ProcessProduct(1, nullptr, 0);
  EXPECT_TRUE(Panel().earnEffectList.empty());
  EconomyGameManager::hooks.supportsEarnEffect = false;
  economy.ProcessProduct(1, fan, 0);
  EXPECT_TRUE(Panel().earnEffectList.empty());
  EconomyGameManager::hooks.supportsEarnEffect = true;
  economy.ProcessProduct(1, fan, 0);
  EXPECT_EQ(Panel().earnEffectList.size(), 1u);
}

// ---- configuration and cost ---------------------------------------------------------------------

TEST_F(MainMenuButtonsTest, TheSameUpgradeInTwoButtonListsIsRefusedAtSetUp) {
  std::vector<EconomyRow> rows = MenuEconomy();
  rows.push_back({"MetaDataStorageIdleSideButton2", R"("type": "Product")"});
  ExpectError("An item with the same key has already been added. Key: Product");
  GameData(rows);
  EconomyGameManager& economy = BootEconomy();
  RunFor(1.0);
  EXPECT_EQ(economy.mainMenuPanel(), nullptr);
  EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("Key: Product")));
}

// The authored scene has images for two worlds and four zones.
TEST_F(MainMenuButtonsTest, AWorldWithoutAnImageEntryKeepsItsButtonAndTheMenuLoads) {
  std::vector<EconomyRow> rows = MenuEconomy();
  rows.push_back(World(R"("world": "Hills", "unlockLevel": 3)"));
  MainMenuPanel& panel = Open(rows);
  ASSERT_EQ(panel.worldButtonList.size(), 3u);
  EXPECT_EQ(panel.worldButtonList.at(2)->Title->text.Value()->Key(), "loc_worlds_world_3");
  EXPECT_EQ(Warnings("worldSpriteList has no entry for 2"), 1u);
}

TEST_F(MainMenuButtonsTest, NothingIsAllocatedWhileNothingChangesNorForABalanceChange) {
  Open();
  EconomyGameManager& economy = Economy();
  economy.SetCurrency(35);
  RunFor(1.0);
  platform::testing::AllocationScope idle;
  Step(30);
  EXPECT_EQ(idle.count(), 0u);

  economy.SetCurrency(36);
  Step(30);
  platform::testing::AllocationScope change;
  for (int i = 0; i < 10; ++i) economy.SetCurrency(37 + (i % 2));
  EXPECT_EQ(change.count(), 0u);
}

}  // namespace
}  // namespace tv::tmpl::testing
