// The main menu's buttons: one per upgrade, ornament, world and zone, each
// made over one clone of its menu list's element (a cell) and writing only
// the cell's nodes, which it finds by the panel data's template members. The
// panel (main_menu_panel.hpp) declares them as its nested types and makes
// them in its set-up; their bodies and the panel's button members are in
// main_menu_buttons.cpp.
//
//   auto button = panel.SetupIdleUpgradeButton(*data.bottomMenuList, IdleUpgrade::InputRate);
//   button->Update();   // subtitle, level, cost, maximum, pressable
//
// A button holds weak handles: once its cell is gone (the row removed, the
// panel unloading) every write and every press of it is skipped, and a press
// reaches the economy only while the panel is live. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/object.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::tmpl {

namespace main_menu {

// An ornament as its button knows it.
struct OrnamentTuple {
  std::string Id;
  std::int32_t World = 0;
};

// Which of the panel's lists an upgrade button sits in; the two side menus
// light their indicators from their own buttons.
enum class UpgradeMenu { Bottom, Side1, Side2 };

// The title keys of the buttons: "loc_" + sheet + "_" + key, in lower case.
std::string UpgradeTitleKey(IdleUpgrade upgrade);
std::string OrnamentTitleKey(const std::string& id);
// ("worlds", the world row's id) with the globals' useWorldId, else ("worlds", "world_" + (world + 1)).
std::string WorldTitleKey(const IdleTemplateGameManager& economy, std::int32_t world);
std::string ZoneTitleKey(std::int32_t zone);

}  // namespace main_menu

// The base every menu button shares.
template <>
class IdleTemplateGameManager::MainMenuPanel::Button<void> {
 public:
  using UnlockState = UiDataStorageNodeSelectorIdleUnlock::State;

  // Finds the cell's nodes; a press effect found is triggered by every press.
  Button(MainMenuPanel& panel, ui::UiDataStorageNodeCell& cell);
  virtual ~Button();
  Button(const Button&) = delete;
  Button& operator=(const Button&) = delete;

  MainMenuPanel* Panel;
  platform::Ref<ui::UiDataStorageNodeCell> Cell;
  platform::Ref<ui::UiDataStorageNodeButton> UiButton;
  platform::Ref<ui::UiDataStorageNodeText> Title;
  platform::Ref<ui::UiDataStorageNodeText> Subtitle;
  platform::Ref<ui::UiDataStorageNodeNumberText> Level;
  platform::Ref<ui::UiDataStorageNodeText> LevelName;
  platform::Ref<ui::UiDataStorageNodeNumberText> Cost;
  platform::Ref<UiDataStorageNodeSelectorIdleUnlock> Selector;
  platform::Ref<ui::UiDataStorageNodeNumberText> UnlockLevel;
  platform::Ref<ui::UiDataStorageNodeEnable> Enable;
  platform::Ref<ui::UiDataStorageNodeParticlePrefab> PressEffect;

  // Each writes one node; a node the cell lacks (or has lost) is skipped.
  void SubtitleString(const std::string& key);
  void ClearSubtitleString();
  void CurrentLevel(double level);
  // None or empty unsets the name, anything else is its localisation key.
  void CurrentLevelName(const std::optional<std::string>& key);
  void UpgradeCost(double cost);
  // The cost node shows its authored text (a top-level label) instead of the number.
  void Maximum(bool maximum);
  void Visible(bool visible);
  void Enabled(bool enabled);
  void TitleString(const std::string& key);
  void SelectorState(UnlockState state);
  void UnlockLevelNumber(double level);

  std::int32_t ActiveWorld() const;
  std::int32_t ActiveZone() const;
  IdleTemplateGameManager* GameManager() const;
  // The cell is alive and the panel live.
  bool Live() const;

 protected:
  // What a press does, after the press effect.
  void OnPress(std::function<void()> press) { press_ = std::move(press); }

 private:
  void Pressed();
  std::function<void()> press_;
};

// A button that buys or selects `Upgrade`.
template <class TUpgrade>
class IdleTemplateGameManager::MainMenuPanel::Button : public IdleTemplateGameManager::MainMenuPanel::Button<void> {
 public:
  Button(MainMenuPanel& panel, TUpgrade upgrade, ui::UiDataStorageNodeCell& cell)
      : Button<void>(panel, cell), Upgrade(std::move(upgrade)) {}

  TUpgrade Upgrade;
};

class IdleTemplateGameManager::MainMenuPanel::IdleUpgradeButton final : public Button<IdleUpgrade> {
 public:
  // A press buys the next level; the menu stays open.
  IdleUpgradeButton(MainMenuPanel& panel, IdleUpgrade upgrade, ui::UiDataStorageNodeCell& cell);
  // Every node from the economy at the active world and zone.
  void Update();

  main_menu::UpgradeMenu Menu = main_menu::UpgradeMenu::Bottom;
};

class IdleTemplateGameManager::MainMenuPanel::OrnamentButton final : public Button<main_menu::OrnamentTuple> {
 public:
  // A press plays the effect, closes the menu after the panel's delay and
  // buys at the next completed menu transition.
  OrnamentButton(MainMenuPanel& panel, main_menu::OrnamentTuple ornament, ui::UiDataStorageNodeCell& cell);
  // Purchases still waiting for their transition are dropped.
  ~OrnamentButton() override;
  // Whether the ornament can be bought now (false when hidden or locked).
  bool Update();

 private:
  void Press();
  void Purchase(const std::string& state);
  // One one-shot purchase per press, each waiting for the next completed transition.
  int pendingPurchases_ = 0;
};

class IdleTemplateGameManager::MainMenuPanel::WorldButton final : public Button<std::int32_t> {
 public:
  // A press selects the world and closes the menu.
  WorldButton(MainMenuPanel& panel, std::int32_t world, ui::UiDataStorageNodeCell& cell);
  std::int32_t World() const { return Upgrade; }
  // Whether the world can be chosen now.
  bool Update();
};

class IdleTemplateGameManager::MainMenuPanel::ZoneButton final : public Button<std::int32_t> {
 public:
  // A press unlocks a locked zone (the menu stays open) or selects an unlocked one and closes the menu.
  ZoneButton(MainMenuPanel& panel, std::int32_t zone, ui::UiDataStorageNodeCell& cell);
  std::int32_t Zone() const { return Upgrade; }
  // Whether the zone can be bought now, affordable or not.
  bool Update();
};

}  // namespace tv::tmpl
