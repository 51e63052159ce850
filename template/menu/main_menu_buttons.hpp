// The main menu's buttons: one per upgrade, ornament, world and zone, each
// made over one clone of its menu list's element (a cell) and writing only
// the cell's nodes, which it finds by the panel data's template members.
// The panel names them as its nested types (MainMenuPanel::Button<>,
// MainMenuPanel::IdleUpgradeButton, ...) and declares the members below
// with TV_MAIN_MENU_PANEL_BUTTON_MEMBERS; their bodies are in
// main_menu_buttons.cpp.
//
//   auto& button = panel.SetupIdleUpgradeButton(*data.bottomMenuList, IdleUpgrade::InputRate);
//   button.Update();   // subtitle, level from 1, cost, maximum, pressable
//
// A button holds weak handles: once its cell is gone (the row removed, the
// panel unloading) every write and every press of it is skipped.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/ordered_map.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::tmpl {

namespace main_menu {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;

// An ornament as its button knows it: (identifier, world).
struct OrnamentTuple {
  std::string Id;
  std::int32_t World = 0;
  IdleTemplateGameManager::OrnamentKey Key() const { return {Id, World}; }
};

struct OrnamentKeyHash {
  std::size_t operator()(const IdleTemplateGameManager::OrnamentKey& key) const noexcept {
    return std::hash<std::string>{}(key.first) * 31u + std::hash<std::int32_t>{}(key.second);
  }
};

// Button<> is the base every menu button shares; Button<TUpgrade> adds what it buys or selects.
template <class TUpgrade = void>
class Button;

template <>
class Button<void> {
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
  void SetTitle(const std::string& key);
  void SetSelector(UnlockState state);
  void SetUnlockLevel(double level);

  std::int32_t ActiveWorld() const;
  std::int32_t ActiveZone() const;
  IdleTemplateGameManager* GameManager() const;
  // The cell is alive and the panel takes presses.
  bool Live() const;

 protected:
  // Adds `press` to the button node's presses (removed again when the button goes).
  void OnPress(std::function<void()> press);

 private:
  void Pressed();
  std::function<void()> press_;
};

template <class TUpgrade>
class Button : public Button<void> {
 public:
  Button(MainMenuPanel& panel, TUpgrade upgrade, ui::UiDataStorageNodeCell& cell)
      : Button<void>(panel, cell), Upgrade(std::move(upgrade)) {}

  TUpgrade Upgrade;
};

class IdleUpgradeButton final : public Button<IdleUpgrade> {
 public:
  IdleUpgradeButton(MainMenuPanel& panel, IdleUpgrade upgrade, ui::UiDataStorageNodeCell& cell);
  // Every node from the economy at the active world and zone.
  void Update();
};

class OrnamentButton final : public Button<OrnamentTuple> {
 public:
  OrnamentButton(MainMenuPanel& panel, OrnamentTuple ornament, ui::UiDataStorageNodeCell& cell);
  // Purchases still waiting for their transition are dropped.
  ~OrnamentButton() override;
  // Whether the ornament can be bought now (false when hidden or locked).
  bool Update();

 private:
  void Press();
  void Purchase(const std::string& state);
  // One one-shot purchase per press, each waiting for the next completed menu transition.
  int pendingPurchases_ = 0;
};

class WorldButton final : public Button<std::int32_t> {
 public:
  WorldButton(MainMenuPanel& panel, std::int32_t world, ui::UiDataStorageNodeCell& cell);
  std::int32_t World() const { return Upgrade; }
  // Whether the world can be chosen now.
  bool Update();
};

class ZoneButton final : public Button<std::int32_t> {
 public:
  ZoneButton(MainMenuPanel& panel, std::int32_t zone, ui::UiDataStorageNodeCell& cell);
  std::int32_t Zone() const { return Upgrade; }
  // Whether the zone can be bought now (affordable or not).
  bool Update();
};

// The title keys of the buttons: "loc_" + sheet + "_" + key, in lower case.
std::string UpgradeTitleKey(IdleUpgrade upgrade);
std::string OrnamentTitleKey(const std::string& id);
std::string WorldTitleKey(const IdleTemplateGameManager& economy, std::int32_t world);
std::string ZoneTitleKey(std::int32_t zone);

}  // namespace main_menu

}  // namespace tv::tmpl

// The panel's members that the buttons need, declared inside MainMenuPanel
// (public). Bodies: main_menu_buttons.cpp. The buttons read of the panel:
// PanelData, gameManager, ActiveWorld(), ActiveZone(), CurrentMenuState(state),
// CancelWorldsButtonBounce(), CancelZonesButtonBounce(), DelayedActionBlocked,
// manager() and AcceptsPresses() (false from the start of its shutdown on).
#define TV_MAIN_MENU_PANEL_BUTTON_MEMBERS                                                                      \
  template <class TUpgrade = void>                                                                          \
  using Button = ::tv::tmpl::main_menu::Button<TUpgrade>;                                                   \
  using IdleUpgradeButton = ::tv::tmpl::main_menu::IdleUpgradeButton;                                       \
  using OrnamentButton = ::tv::tmpl::main_menu::OrnamentButton;                                             \
  using WorldButton = ::tv::tmpl::main_menu::WorldButton;                                                   \
  using ZoneButton = ::tv::tmpl::main_menu::ZoneButton;                                                     \
  using OrnamentTuple = ::tv::tmpl::main_menu::OrnamentTuple;                                               \
                                                                                                            \
  ::tv::platform::OrderedMap<::tv::tmpl::IdleUpgrade, std::unique_ptr<IdleUpgradeButton>> upgradeButtonMap; \
  ::tv::platform::OrderedMap<::tv::tmpl::IdleTemplateGameManager::OrnamentKey, std::unique_ptr<OrnamentButton>, \
                             ::tv::tmpl::main_menu::OrnamentKeyHash>                                        \
      ornamentButtonMap;                                                                                    \
  std::vector<std::unique_ptr<WorldButton>> worldButtonList;                                                \
  std::vector<std::unique_ptr<ZoneButton>> zoneButtonList;                                                  \
  /* The economy's two side lists, as the set-up read them. */                                             \
  std::vector<::tv::tmpl::IdleUpgrade> upgradeMenu1List_;                                                   \
  std::vector<::tv::tmpl::IdleUpgrade> upgradeMenu2List_;                                                   \
                                                                                                            \
  /* Clones the list's element as a cell with the custom identifier, constructs the button over it and   \
     gives its icon the sprite when one is assigned. */                                                     \
  template <class TButton, class TUpgrade>                                                                  \
  std::unique_ptr<TButton> SetupButton(::tv::ui::UiDataStorageNodeList& list, const TUpgrade& upgrade,     \
                                       const std::string& id, ::tv::ui::UiDataStorageNodeSpriteValue* sprite); \
  /* Create, title, register (DuplicateKeyException for a second upgrade or ornament), refresh once. */     \
  IdleUpgradeButton& SetupIdleUpgradeButton(::tv::ui::UiDataStorageNodeList& list, ::tv::tmpl::IdleUpgrade upgrade); \
  OrnamentButton& SetupOrnamentButton(::tv::ui::UiDataStorageNodeList& list,                                \
                                      const ::tv::tmpl::IdleTemplateGameManager::OrnamentKey& ornament);     \
  std::unique_ptr<WorldButton> SetupWorldButton(::tv::ui::UiDataStorageNodeList& list, std::int32_t world); \
  std::unique_ptr<ZoneButton> SetupZoneButton(::tv::ui::UiDataStorageNodeList& list, std::int32_t zone);    \
  /* Set-up steps: the upgrade lists and the ornaments; one button per world; one per zone. */              \
  void SetupUpgradeButtons();                                                                               \
  void SetupWorldButtons();                                                                                 \
  void SetupZoneButtons();                                                                                  \
                                                                                                            \
  void UpdateUpgradeButtons();                                                                              \
  void UpdateOrnamentButtons();                                                                             \
  void UpdateWorldButtons();                                                                                \
  void UpdateZoneButtons();                                                                                 \
  void UpdateUnlockableButtons();                                                                           \
  void UpdateUpgradeMenuButtons();                                                                          \
  void UpdateButtons();                                                                                     \
  /* Only the pressable state of each upgrade button, as a currency change needs. */                       \
  void UpdateUpgradeButtonsEnabled();                                                                       \
                                                                                                            \
  void OnLevelChange(::tv::tmpl::IdleUpgrade upgrade, std::int32_t level);                                  \
  void OnOrnamentLevelChange(const ::tv::tmpl::IdleTemplateGameManager::OrnamentKey& ornament, std::int32_t level); \
  void OnZoneUnlocked(std::int32_t zone);                                                                   \
  void OnZoneChanged(std::int32_t previous, std::int32_t zone);                                             \
  void OnGameModifierChanged();
