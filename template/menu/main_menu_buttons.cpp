// The main menu's buttons: their set-up over cloned cells, their refreshes and
// their presses. The economy decides every value; the buttons only write the
// cell's nodes and hand presses to the economy's operations.
#include "template/menu/main_menu_buttons.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "framework/localisation/localisation_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/ui/template_panel_data.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using MenuState = idle_template_detail::MenuState;

namespace {

using Animation = UiDataStorageNodeBounce::Animation;

// Needs PanelData to be present. Code that can run after the data has gone, such as the ornament
// button's destructor and Purchase, reads the pointer itself and tests it.
const UiDataPanelIdleMainMenu& Nodes(const MainMenuPanel& panel) { return *panel.PanelData; }

// The image of a world or zone button. A list without an entry for it is an
// authoring slip that costs the button its own image, not the whole menu: the
// icon keeps its authored sprite.
ui::UiDataStorageNodeSpriteValue* ListSprite(const std::vector<platform::Ref<ui::UiDataStorageNodeSpriteValue>>& list,
                                             std::int32_t index, const char* listName) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. An entry that is itself null is returned without a warning, and SetupButton then leaves
  // the icon alone.
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return list[static_cast<std::size_t>(index)].get();
  platform::Logger::Get().Log(platform::LogType::Warning, MainMenuPanel::LogCategory,
                              std::string(listName) + " has no entry for " + std::to_string(index));
  return nullptr;
}

}  // namespace

namespace main_menu {

// ---- title keys ------------------------------------------------------------------------------------

std::string UpgradeTitleKey(IdleUpgrade upgrade) {
  return framework::LocalisationHelper::FormatLocalisationKey("idle", platform::EnumToString(upgrade));
}

std::string OrnamentTitleKey(const std::string& id) {
  return framework::LocalisationHelper::FormatLocalisationKey("ornaments", id);
}

std::string WorldTitleKey(const IdleTemplateGameManager& economy, std::int32_t world) {
  // The globals choose how a world is named: by its id, or by its position counted from one, so
  // that world 0 looks up "world_1".
  if (economy.Globals().useWorldId) {
    return framework::LocalisationHelper::FormatLocalisationKey("worlds", economy.GetWorld(world).id);
  }
  return framework::LocalisationHelper::FormatLocalisationKey("worlds", "world_" + std::to_string(world + 1));
}

std::string ZoneTitleKey(std::int32_t zone) {
  // Zones are named by position alone, counted from one and without an underscore: zone 0 becomes
  // "zone1". The key does not depend on the world.
  return framework::LocalisationHelper::FormatLocalisationKey("zones", "zone" + std::to_string(zone + 1));
}

}  // namespace main_menu

using Button = MainMenuPanel::Button<void>;
using IdleUpgradeButton = MainMenuPanel::IdleUpgradeButton;
using OrnamentButton = MainMenuPanel::OrnamentButton;
using WorldButton = MainMenuPanel::WorldButton;
using ZoneButton = MainMenuPanel::ZoneButton;

// ---- the base --------------------------------------------------------------------------------------

Button::Button(MainMenuPanel& panel, ui::UiDataStorageNodeCell& cell) : Panel(&panel), Cell(&cell) {
  // The panel's data names the nodes, and the cell is asked for its own node for each. The setters
  // below test their node before writing, so a cell that lacks one simply does not show that
  // value.
  const UiDataPanelIdleMainMenu& data = Nodes(panel);
  UiButton = platform::Ref<ui::UiDataStorageNodeButton>(cell.FindNode<ui::UiDataStorageNodeButton>(data.menuButton.get()));
  Title = platform::Ref<ui::UiDataStorageNodeText>(cell.FindNode<ui::UiDataStorageNodeText>(data.menuButtonTitle.get()));
  Subtitle = platform::Ref<ui::UiDataStorageNodeText>(
      cell.FindNode<ui::UiDataStorageNodeText>(data.menuButtonSubtitle.get()));
  Level = platform::Ref<ui::UiDataStorageNodeNumberText>(
      cell.FindNode<ui::UiDataStorageNodeNumberText>(data.menuButtonLevel.get()));
  LevelName = platform::Ref<ui::UiDataStorageNodeText>(
      cell.FindNode<ui::UiDataStorageNodeText>(data.menuButtonLevelName.get()));
  Cost = platform::Ref<ui::UiDataStorageNodeNumberText>(
      cell.FindNode<ui::UiDataStorageNodeNumberText>(data.menuButtonCost.get()));
  Selector = platform::Ref<UiDataStorageNodeSelectorIdleUnlock>(
      cell.FindNode<UiDataStorageNodeSelectorIdleUnlock>(data.menuButtonSelector.get()));
  UnlockLevel = platform::Ref<ui::UiDataStorageNodeNumberText>(
      cell.FindNode<ui::UiDataStorageNodeNumberText>(data.menuButtonUnlockLevel.get()));
  Enable = platform::Ref<ui::UiDataStorageNodeEnable>(
      cell.FindNode<ui::UiDataStorageNodeEnable>(data.menuButtonEnable.get()));
  PressEffect = platform::Ref<ui::UiDataStorageNodeParticlePrefab>(
      cell.FindNode<ui::UiDataStorageNodeParticlePrefab>(data.menuButtonPressEffect.get()));
  if (ui::UiDataStorageNodeButton* button = UiButton.get()) {
    // The delegate holds the address of this button, so the button must not move while it is
    // registered. The destructor removes an equal delegate.
    button->pressedAction.Add(platform::Delegate<void()>(this, &Button::Pressed));
  }
}

Button::~Button() {
  // The cell can outlive its button (a panel torn down before its tree): no
  // press may reach a button that is gone.
  if (ui::UiDataStorageNodeButton* button = UiButton.get()) {
    button->pressedAction.Remove(platform::Delegate<void()>(this, &Button::Pressed));
  }
}

void Button::SubtitleString(const std::string& key) {
  if (ui::UiDataStorageNodeText* node = Subtitle.get()) node->text.SetValue(key);
}

void Button::ClearSubtitleString() {
  if (ui::UiDataStorageNodeText* node = Subtitle.get()) node->text.Unset();
}

void Button::CurrentLevel(double level) {
  if (ui::UiDataStorageNodeNumberText* node = Level.get()) node->SetNumber(level);
}

void Button::CurrentLevelName(const std::optional<std::string>& key) {
  ui::UiDataStorageNodeText* node = LevelName.get();
  if (!node) return;
  // A missing name and an empty one are treated alike: the text is unset rather than set to an
  // empty string.
  if (!key || key->empty()) {
    node->text.Unset();
  } else {
    node->text.SetValue(*key);
  }
}

void Button::UpgradeCost(double cost) {
  if (ui::UiDataStorageNodeNumberText* node = Cost.get()) node->SetNumber(cost);
}

void Button::Maximum(bool maximum) {
  // Changes how the cost is formatted and not the number itself, which comes from UpgradeCost.
  // Passing false switches normal formatting back on, so refreshes call this with either value.
  if (ui::UiDataStorageNodeNumberText* node = Cost.get()) node->bypassFormatting = maximum;
}

void Button::Visible(bool visible) {
  if (ui::UiDataStorageNodeEnable* node = Enable.get()) node->enabledSelf.SetValue(visible);
}

void Button::Enabled(bool enabled) {
  if (ui::UiDataStorageNodeButton* node = UiButton.get()) node->pressEnabled.SetValue(enabled);
}

void Button::TitleString(const std::string& key) {
  if (ui::UiDataStorageNodeText* node = Title.get()) node->text.SetValue(key);
}

// Selects the cell's look for a locked, purchasable or unlocked item. It does not touch whether
// the button can be pressed, which Enabled controls.
void Button::SelectorState(UnlockState state) {
  if (UiDataStorageNodeSelectorIdleUnlock* node = Selector.get()) node->CurrentState(state);
}

void Button::UnlockLevelNumber(double level) {
  if (ui::UiDataStorageNodeNumberText* node = UnlockLevel.get()) node->SetNumber(level);
}

// World, zone and economy are asked of the panel on each call and not kept in the button, so a
// refresh follows the current selection.
std::int32_t Button::ActiveWorld() const { return Panel->ActiveWorld(); }
std::int32_t Button::ActiveZone() const { return Panel->ActiveZone(); }
IdleTemplateGameManager* Button::GameManager() const { return Panel->GameManager(); }

// Presses and delayed purchases test this before touching the economy, as either can arrive while
// the panel is being torn down.
bool Button::Live() const { return Cell && GameManager() != nullptr && Panel->Live(); }


// Each press passes through here before the action a derived button gave to OnPress. As Live() has
// been tested, those actions use GameManager() without a null check.
void Button::Pressed() {
  if (!Live()) return;
  if (ui::UiDataStorageNodeParticlePrefab* effect = PressEffect.get()) effect->Trigger();
  if (press_) press_();
}

// ---- upgrades --------------------------------------------------------------------------------------

IdleUpgradeButton::IdleUpgradeButton(MainMenuPanel& panel, IdleUpgrade upgrade, ui::UiDataStorageNodeCell& cell)
    : MainMenuPanel::Button<IdleUpgrade>(panel, upgrade, cell) {
  // The menu stays open: the economy's events refresh the buttons.
  OnPress([this] { GameManager()->Upgrade(Upgrade, ActiveWorld(), ActiveZone()); });
}

// Rewrites the whole cell from the economy for the active world and zone, keeping nothing from the
// previous refresh. Without an economy or a cell it leaves everything as it was.
void IdleUpgradeButton::Update() {
  IdleTemplateGameManager* economy = GameManager();
  if (!economy || !Cell) return;
  const std::int32_t world = ActiveWorld();
  const std::int32_t zone = ActiveZone();
  std::string subtitle;
  // The result tells whether the upgrade has a subtitle. When it has none the text must be
  // cleared, or one from an earlier refresh would stay on the cell.
  if (economy->GetUpgradeSubtitle(Upgrade, subtitle)) {
    SubtitleString(subtitle);
  } else {
    ClearSubtitleString();
  }
  CurrentLevel(economy->GetUpgradeLevelDisplay(Upgrade, world, zone));
  CurrentLevelName(economy->GetUpgradeLevelDisplayName(Upgrade, world, zone));
  UpgradeCost(economy->GetUpgradeCost(Upgrade, world, zone));
  // Compares the actual level, not the display level written above, with the maximum. The result
  // is passed on either way, so the flag is also taken back when a zone change brings a lower
  // level.
  Maximum(economy->GetUpgradeLevel(Upgrade, world, zone) == economy->GetMaximumUpgradeLevel(Upgrade));
  Enabled(economy->CanUpgrade(Upgrade, world, zone));
  // Upgrades have no locked or purchase look; whether one can be bought now shows through Enabled
  // alone.
  SelectorState(UnlockState::Unlocked);
}

// ---- ornaments -------------------------------------------------------------------------------------

OrnamentButton::OrnamentButton(MainMenuPanel& panel, main_menu::OrnamentTuple ornament, ui::UiDataStorageNodeCell& cell)
    : MainMenuPanel::Button<main_menu::OrnamentTuple>(panel, std::move(ornament), cell) {
  // The press does not buy at once: Press asks the menu to close and Purchase completes the sale
  // when it has.
  OnPress([this] { Press(); });
}

OrnamentButton::~OrnamentButton() {
  // The panel's data may already be gone when its buttons go.
  const UiDataPanelIdleMainMenu* data = Panel->PanelData.get();
  ui::UiDataStorageNodeSelector* selector = data ? data->menuStateSelector.get() : nullptr;
  // Press registers Purchase once for each press, so one removal is made for each press still
  // waiting. Any registration left behind would call into a destroyed button.
  for (; pendingPurchases_ > 0 && selector; --pendingPurchases_) {
    selector->stateCompleteAction.Remove(platform::Delegate<void(const std::string&)>(this, &OrnamentButton::Purchase));
  }
}

// Returns true only when the ornament belongs to the active world, is unlocked and can be bought
// now. UpdateOrnamentButtons combines these answers for the menu's indicator.
bool OrnamentButton::Update() {
  IdleTemplateGameManager* economy = GameManager();
  if (!economy || !Cell) return false;
  const bool visible = Upgrade.World == ActiveWorld();
  Visible(visible);
  // Ornaments of other worlds are just hidden. Their remaining values are not refreshed until a
  // later update finds their world active.
  if (!visible) return false;
  const std::int32_t level = economy->GetOrnamentLevel(Upgrade.Id, Upgrade.World);
  // Stored levels count from zero and the cell counts from one, so an ornament never upgraded
  // shows level 1.
  CurrentLevel(level + 1);
  if (economy->GetOrnamentUnlocked(Upgrade.Id, Upgrade.World)) {
    UpgradeCost(economy->GetOrnamentUpgradeCost(Upgrade.Id, Upgrade.World));
    // With five rows the last level is 4. The cost above then still comes from a valid row, and
    // this flag makes the cost node bypass its formatting.
    Maximum(level == economy->GetMaximumOrnamentUpgradeLevel(Upgrade.Id, Upgrade.World));
    const bool enabled = economy->CanUpgradeOrnament(Upgrade.Id, Upgrade.World);
    Enabled(enabled);
    SelectorState(UnlockState::Unlocked);
    return enabled;
  }
  // The unlock level is shown counted from one as well: a row value of 4 appears as 5.
  UnlockLevelNumber(economy->GetOrnamentUnlockLevel(Upgrade.Id, Upgrade.World) + 1);
  SelectorState(UnlockState::Locked);
  return false;
}

void OrnamentButton::Press() {
  const UiDataPanelIdleMainMenu& data = Nodes(*Panel);
  // The purchase waits until the menu has closed, so the press effect plays over the open menu.
  data.menuStateSelector->stateCompleteAction.Add(
      platform::Delegate<void(const std::string&)>(this, &OrnamentButton::Purchase));
  // Counts the registrations made on the selector, so that the destructor knows how many to
  // remove.
  ++pendingPurchases_;
  // The delay node is optional; without one the menu is told to close after a delay of zero.
  const float delay = data.ornamentUpgradeEffectDelay ? data.ornamentUpgradeEffectDelay->AssignedValue() : 0.0f;
  // The action captures the panel and not this button, so it does not depend on the button still
  // existing when the delay runs out.
  MainMenuPanel* panel = Panel;
  panel->DelayedActionBlocked(delay, [panel] { panel->SetCurrentMenuState(MenuState::None); });
}

// Runs when the menu selector reports a completed state, after Press has set the menu state to
// None. The state's name is not examined.
void OrnamentButton::Purchase(const std::string& state) {
  (void)state;
  const UiDataPanelIdleMainMenu* data = Panel->PanelData.get();
  if (ui::UiDataStorageNodeSelector* selector = data ? data->menuStateSelector.get() : nullptr) {
    // Takes itself off first, so that one press leads to one purchase and later state changes do
    // not buy again.
    selector->stateCompleteAction.Remove(platform::Delegate<void(const std::string&)>(this, &OrnamentButton::Purchase));
  }
  if (pendingPurchases_ > 0) --pendingPurchases_;
  // Tested after the bookkeeping above: returning earlier would leave the registration and its
  // count behind.
  if (!Live()) return;
  GameManager()->UpgradeOrnament(Upgrade.Id, ActiveWorld());
}

// ---- worlds and zones ------------------------------------------------------------------------------

WorldButton::WorldButton(MainMenuPanel& panel, std::int32_t world, ui::UiDataStorageNodeCell& cell)
    : MainMenuPanel::Button<std::int32_t>(panel, world, cell) {
  OnPress([this] {
    // The world is changed before the menu is told to close, so the economy's change events run
    // while the menu state is still the old one.
    GameManager()->SelectWorld(World());
    Panel->SetCurrentMenuState(MenuState::None);
  });
}

// Returns true for a world the player could switch to now: unlocked and not the active one.
// UpdateWorldButtons uses it to light the indicator.
bool WorldButton::Update() {
  IdleTemplateGameManager* economy = GameManager();
  if (!economy || !Cell) return false;
  if (!economy->GetWorldUnlocked(World())) {
    // Shown counted from one, like the levels on the other buttons.
    UnlockLevelNumber(economy->GetWorldUnlockLevel(World()) + 1);
    SelectorState(UnlockState::Locked);
    return false;
  }
  SelectorState(UnlockState::Unlocked);
  // The active world's button shows as unlocked but cannot be pressed, and it does not count as
  // something new to choose.
  const bool enabled = World() != ActiveWorld();
  Enabled(enabled);
  return enabled;
}

ZoneButton::ZoneButton(MainMenuPanel& panel, std::int32_t zone, ui::UiDataStorageNodeCell& cell)
    : MainMenuPanel::Button<std::int32_t>(panel, zone, cell) {
  OnPress([this] {
    IdleTemplateGameManager* economy = GameManager();
    // One button serves two purposes: the first press on a zone not yet owned buys it, and a later
    // press selects it. The state is read at press time, so it does not depend on the last
    // refresh.
    if (!economy->GetZoneUnlocked(Zone())) {
      // The zones menu stays open on the newly unlocked zone.
      economy->UnlockZone(Zone());
      return;
    }
    economy->SelectZone(Zone());
    Panel->SetCurrentMenuState(MenuState::None);
  });
}

// Returns true only for a zone that is on offer, even if the player cannot pay yet. Owned zones
// return false, so the menu's indicator speaks of zones to buy and not of zones to visit.
bool ZoneButton::Update() {
  IdleTemplateGameManager* economy = GameManager();
  if (!economy || !Cell) return false;
  // This branch also keeps zone zero away from CanUnlockZone, which throws for it.
  if (economy->GetZoneUnlocked(Zone())) {
    SelectorState(UnlockState::Unlocked);
    Enabled(Zone() != ActiveZone());
    return false;
  }
  // Asked twice on purpose: first without the price, to choose between the purchase and locked
  // looks, then with it, to enable the press. A zone costing 500 with 300 in hand shows its price,
  // cannot be pressed and still returns true.
  if (economy->CanUnlockZone(Zone(), true)) {
    Enabled(economy->CanUnlockZone(Zone(), false));
    UpgradeCost(economy->GetZoneUnlockCost(Zone()));
    SelectorState(UnlockState::Purchase);
    return true;
  }
  // Reached when the level is too low or when the zone before it is still locked; in both cases
  // the cell shows the required level, counted from one.
  UnlockLevelNumber(economy->GetZoneUnlockLevel(Zone()) + 1);
  SelectorState(UnlockState::Locked);
  return false;
}

// ---- the panel's part: set-up ----------------------------------------------------------------------

template <class TButton, class TUpgrade>
std::shared_ptr<TButton> MainMenuPanel::SetupButton(ui::UiDataStorageNodeList& list, const TUpgrade& upgrade,
                                                    const std::string& id, ui::UiDataStorageNodeSpriteValue* sprite) {
  ui::UiManager* ui = manager();
  if (!ui) throw InvalidOperationException("The main menu makes its buttons on its UI manager, and it has none.");
  // shared_from_this needs the panel to be owned by a shared pointer already, so buttons cannot be
  // made from the panel's constructor.
  platform::AssetRef<ui::UiDataStorageNodeCell> cell =
      ui->CloneListElement<ui::UiDataStorageNodeCell>(shared_from_this(), list, id, false);
  ui::UiDataStorageNodeImage* icon = cell->FindNode<ui::UiDataStorageNodeImage>(Nodes(*this).menuButtonIcon.get());
  // Held by a shared pointer, the button keeps one address for life, as its press delegate
  // requires.
  auto button = std::make_shared<TButton>(*this, upgrade, *cell);
  // An image without a sprite of its own keeps the icon's authored one.
  if (sprite && icon) {
    if (const auto& value = sprite->AssignedValue()) icon->sprite.SetValue(value);
  }
  return button;
}

std::shared_ptr<MainMenuPanel::IdleUpgradeButton> MainMenuPanel::SetupIdleUpgradeButton(ui::UiDataStorageNodeList& list,
                                                                                         IdleUpgrade upgrade) {
  const UiDataPanelIdleMainMenu& data = Nodes(*this);
  auto button = SetupButton<IdleUpgradeButton>(list, upgrade, platform::EnumToString(upgrade),
                                               data.GetUpgradeSprite(upgrade));
  button->TitleString(main_menu::UpgradeTitleKey(upgrade));
  // The list's address decides which side menu the button belongs to; a button from another list
  // keeps its default. UpdateUpgradeMenuButtons relies on this mark to light the right indicator.
  if (&list == data.sideMenu1List.get()) button->Menu = main_menu::UpgradeMenu::Side1;
  if (&list == data.sideMenu2List.get()) button->Menu = main_menu::UpgradeMenu::Side2;
  // The same upgrade in two lists is a configuration error: the map refuses the second.
  if (!upgradeButtonMap.emplace(upgrade, button).second) {
    // The button already in the map stays. The new one is released by the throw, and its
    // destructor takes its press handler off the cell.
    throw DuplicateKeyException("An item with the same key has already been added. Key: " + platform::EnumToString(upgrade));
  }
  // Fills the cell at once, so it shows real values without waiting for the first economy event.
  button->Update();
  return button;
}

std::shared_ptr<MainMenuPanel::OrnamentButton> MainMenuPanel::SetupOrnamentButton(ui::UiDataStorageNodeList& list,
                                                                                   const OrnamentKey& ornament) {
  // The id alone names the cell, the sprite and the title, so one ornament offered in two worlds
  // looks the same in both. The map key adds the world and keeps the two buttons apart.
  auto button = SetupButton<OrnamentButton>(list, main_menu::OrnamentTuple{ornament.first, ornament.second},
                                            ornament.first, Nodes(*this).GetOrnamentSprite(ornament.first));
  button->TitleString(main_menu::OrnamentTitleKey(ornament.first));
  if (!ornamentButtonMap.emplace(GameManager()->GetOrnamentTuple(ornament.first, ornament.second), button).second) {
    throw DuplicateKeyException("An item with the same key has already been added. Key: (" + ornament.first + ", " +
                            std::to_string(ornament.second) + ")");
  }
  // Also hides the new cell straight away if its ornament belongs to a world other than the active
  // one.
  button->Update();
  return button;
}

std::shared_ptr<MainMenuPanel::WorldButton> MainMenuPanel::SetupWorldButton(ui::UiDataStorageNodeList& list,
                                                                            std::int32_t world) {
  // The world index does three jobs: it is the button's value, the cell's id and the position in
  // worldSpriteList, so that list must be in world order.
  auto button = SetupButton<WorldButton>(list, world, std::to_string(world),
                                         ListSprite(Nodes(*this).worldSpriteList, world, "worldSpriteList"));
  // The title may need the world's id from the economy, so the panel must have its game manager
  // before these buttons are made.
  button->TitleString(main_menu::WorldTitleKey(*GameManager(), world));
  button->Update();
  return button;
}

std::shared_ptr<MainMenuPanel::ZoneButton> MainMenuPanel::SetupZoneButton(ui::UiDataStorageNodeList& list,
                                                                          std::int32_t zone) {
  // Zone buttons carry just an index and no world. The same buttons serve each world, with their
  // state read for the current one at refresh.
  auto button = SetupButton<ZoneButton>(list, zone, std::to_string(zone),
                                        ListSprite(Nodes(*this).zoneSpriteList, zone, "zoneSpriteList"));
  button->TitleString(main_menu::ZoneTitleKey(zone));
  button->Update();
  return button;
}

// ---- the panel's part: refreshes -------------------------------------------------------------------

void MainMenuPanel::UpdateUpgradeButtons() {
  for (auto& entry : upgradeButtonMap) entry.second->Update();
}

void MainMenuPanel::UpdateOrnamentButtons() {
  bool any = false;
  // Update comes before the "or" so that it runs for each button. With the operands swapped, the
  // first true would skip the refresh of those after it.
  for (auto& entry : ornamentButtonMap) any = entry.second->Update() || any;
  Nodes(*this).ornamentsMenuActiveSelector->CurrentBooleanState(any);
}

namespace {

// Refreshes the buttons in order, then the menu's indicator and its bounce:
// no bounce while nothing is available or while the player has already looked.
template <class TButtonList>
void UpdateUnlockMenu(TButtonList& buttons, ui::UiDataStorageNodeSelectorToggle& indicator,
                      UiDataStorageNodeBounce* bounce, bool cancelBounce) {
  bool any = false;
  for (auto& button : buttons) any = button->Update() || any;
  // The indicator follows availability alone; cancelBounce affects just the bounce, so a menu the
  // player has looked at can stay lit without moving.
  indicator.CurrentBooleanState(any);
  if (!bounce) return;
  if (!any || cancelBounce) {
    bounce->animation.SetValue(Animation::None);
  } else {
    // Gives up the None set above instead of naming an animation, which leaves the choice to the
    // node itself.
    bounce->animation.Unset();
  }
}

}  // namespace

void MainMenuPanel::UpdateWorldButtons() {
  const UiDataPanelIdleMainMenu& data = Nodes(*this);
  // The indicator is dereferenced, so the panel's data must provide it. The bounce goes in as a
  // pointer and may be null.
  UpdateUnlockMenu(worldButtonList, *data.worldsMenuActiveSelector, data.worldsMenuButtonBounce.get(),
                   CancelWorldsButtonBounce());
}

void MainMenuPanel::UpdateZoneButtons() {
  const UiDataPanelIdleMainMenu& data = Nodes(*this);
  UpdateUnlockMenu(zoneButtonList, *data.zonesMenuActiveSelector, data.zonesMenuButtonBounce.get(),
                   CancelZonesButtonBounce());
}

void MainMenuPanel::UpdateUnlockableButtons() {
  UpdateOrnamentButtons();
  UpdateWorldButtons();
  UpdateZoneButtons();
}

void MainMenuPanel::UpdateUpgradeMenuButtons() {
  const UiDataPanelIdleMainMenu& data = Nodes(*this);
  IdleTemplateGameManager& economy = *GameManager();
  const std::int32_t world = ActiveWorld();
  // World and zone are read once so that both side menus are judged against the same selection.
  const std::int32_t zone = ActiveZone();
  // Every entry of a side list has its one button, so asking the buttons is
  // asking the economy's list, without building that list each time.
  bool side1 = false;
  bool side2 = false;
  for (const auto& [upgrade, button] : upgradeButtonMap) {
    // Once one affordable upgrade is found for a side, the flag stops further questions to the
    // economy for that side. Buttons marked for neither side affect no indicator.
    if (button->Menu == main_menu::UpgradeMenu::Side1 && !side1) side1 = economy.CanUpgrade(upgrade, world, zone);
    if (button->Menu == main_menu::UpgradeMenu::Side2 && !side2) side2 = economy.CanUpgrade(upgrade, world, zone);
  }
  data.upgradeMenu1ActiveSelector->CurrentBooleanState(side1);
  data.upgradeMenu2ActiveSelector->CurrentBooleanState(side2);
}

// The full refresh, for changes that can touch any button. The event handlers below call just the
// parts an event can affect, where that is enough.
void MainMenuPanel::UpdateButtons() {
  UpdateUpgradeButtons();
  UpdateUnlockableButtons();
  UpdateUpgradeMenuButtons();
}

// ---- the panel's part: economy events --------------------------------------------------------------

void MainMenuPanel::OnLevelChange(IdleUpgrade upgrade, std::int32_t level) {
  (void)level;
  // An upgrade may be in none of the menu's lists, so a missing button is normal and is passed
  // over.
  if (const auto at = upgradeButtonMap.find(upgrade); at != upgradeButtonMap.end()) at->second->Update();
  if (upgrade == IdleUpgrade::Product) UpdateProductValue();
}

void MainMenuPanel::OnOrnamentLevelChange(const OrnamentKey& ornament, std::int32_t level) {
  (void)level;
  // The ornament key holds id and world, so only the button of the world concerned is refreshed.
  if (const auto at = ornamentButtonMap.find(ornament); at != ornamentButtonMap.end()) at->second->Update();
  UpdateProductValue();
  // An ornament multiplies the figures of the upgrade it modifies, so the upgrade cells are
  // rewritten too.
  UpdateUpgradeButtons();
}

void MainMenuPanel::OnZoneUnlocked(std::int32_t zone) {
  (void)zone;
  // All the zone buttons are refreshed and not just the new one: unlocking zone 1 also meets the
  // order rule for zone 2, which may now turn from locked to on offer.
  UpdateZoneButtons();
}

void MainMenuPanel::OnZoneChanged(std::int32_t previous, std::int32_t zone) {
  (void)previous;
  (void)zone;
  // Upgrade levels and costs are read for each zone, and the old and new zone buttons swap which
  // one can be pressed, so the whole menu is rewritten.
  UpdateButtons();
  UpdateProductValue();
}

void MainMenuPanel::OnGameModifierChanged() {
  // Rewrites the upgrade cells and the product value; the ornament, world and zone buttons are
  // left as they are.
  UpdateUpgradeButtons();
  UpdateProductValue();
}

}  // namespace tv::tmpl
