/*
 * Taps the main menu's button for the cheapest affordable upgrade at a fixed interval of game
 * time. Step drives it: it looks up the economy, subscribes to its level-change event, and once a
 * purchase is due has TapCheapest choose a button and inject a touch. Purchases are counted apart
 * from taps, through the event, so a tap that has no effect raises only the tap count. Managers,
 * panel and widgets are looked up afresh rather than cached between calls.
 */
#include "app/ui/upgrade_bot.hpp"

#include <limits>
#include <memory>
#include <vector>

#include "framework/startup/manager_root.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "template/menu/main_menu_buttons.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/populators/button_populator.hpp"

namespace tv::app {

namespace {

using MainMenuPanel = tmpl::IdleTemplateGameManager::MainMenuPanel;

template <class T>
T* FirstManager() {
  auto* root = framework::ManagerRoot::Find();
  if (root == nullptr) return nullptr;
  for (T* manager : root->GetManagerImplementerList<T>()) {
    if (manager != nullptr) return manager;
  }
  return nullptr;
}

// Searches only the open panels, so a closed menu gives null, as does a panel of another type
// under that name.
std::shared_ptr<MainMenuPanel> MainMenu() {
  ui::UiManager* ui = FirstManager<ui::UiManager>();
  if (ui == nullptr) return nullptr;
  for (const std::string& name : ui->OpenPanelNames()) {
    if (name != tmpl::IdleTemplateGameManager::MainMenuSceneName) continue;
    return std::dynamic_pointer_cast<MainMenuPanel>(ui->GetPanelByName(name));
  }
  return nullptr;
}

// The shown widget bound to the button node, or none.
const platform::RectTransform* WidgetOf(const MainMenuPanel& panel, const ui::UiDataStorageNodeButton& node) {
  if (!panel.Scene) return nullptr;
  std::vector<ui::populators::UiButtonPopulator*> populators;
  for (platform::SceneObject* root : panel.Scene->RootSceneObjectList()) {
    populators.clear();
    root->GetComponentsInChildren(populators, false);
    for (const ui::populators::UiButtonPopulator* populator : populators) {
      // Matches by the node's address, so the widget must be bound to the very node object the
      // menu's map holds.
      if (populator->buttonData.get() != &node || !populator->button) continue;
      if (!populator->sceneObject().IsActiveInHierarchy()) continue;
      return dynamic_cast<const platform::RectTransform*>(&populator->button->transform());
    }
  }
  return nullptr;
}

}  // namespace

// The delegate is bound to this bot, so it must come off an economy that outlives it; the
// reference is null if none was watched.
UpgradeBot::~UpgradeBot() {
  if (tmpl::IdleTemplateGameManager* economy = watched_.get()) {
    economy->UpgradeHasChangedLevel -= platform::Delegate<void(tmpl::IdleUpgrade, std::int32_t)>(this, &UpgradeBot::OnUpgrade);
  }
}

void UpgradeBot::Watch(tmpl::IdleTemplateGameManager& economy) {
  // Step calls this every frame; without the early return the same economy would be subscribed to
  // again each time.
  if (watched_.get() == &economy) return;
  economy.UpgradeHasChangedLevel += platform::Delegate<void(tmpl::IdleUpgrade, std::int32_t)>(this, &UpgradeBot::OnUpgrade);
  watched_ = platform::Ref<tmpl::IdleTemplateGameManager>(&economy);
}

void UpgradeBot::OnUpgrade(tmpl::IdleUpgrade upgrade, std::int32_t level) {
  (void)upgrade;
  (void)level;
  ++upgrades_;
}

void UpgradeBot::Step(platform::Engine& engine) {
  tmpl::IdleTemplateGameManager* economy = FirstManager<tmpl::IdleTemplateGameManager>();
  if (economy == nullptr) return;
  Watch(*economy);
  const double now = engine.Times().time;
  // The first purchase waits a whole interval, as a player would look around first.
  if (nextAt_ < 0) nextAt_ = now + interval_;
  if (now < nextAt_) return;
  // Advances from the due time, not from now, so late frames add no drift: with 15 s and a first
  // call at 2 s, purchases fall due at 17, 32 and 47. A miss also waits for the next slot.
  nextAt_ += interval_;
  if (TapCheapest(engine, *economy)) {
    ++taps_;
  } else {
    ++missed_;
  }
}

bool UpgradeBot::TapCheapest(platform::Engine& engine, tmpl::IdleTemplateGameManager& economy) {
  const std::shared_ptr<MainMenuPanel> panel = MainMenu();
  if (!panel) return false;
  const std::int32_t world = panel->ActiveWorld();
  const std::int32_t zone = panel->ActiveZone();
  const platform::RectTransform* target = nullptr;
  double cheapest = std::numeric_limits<double>::infinity();
  for (const auto& [upgrade, button] : panel->upgradeButtonMap) {
    const ui::UiDataStorageNodeButton* node = button ? button->UiButton.get() : nullptr;
    // What the menu shows as pressable is what the player can afford.
    if (node == nullptr || !node->pressEnabled.Assigned() || !node->pressEnabled.Value()) continue;
    const double cost = economy.GetUpgradeCost(upgrade, world, zone);
    // Written as a negation so a NaN cost is skipped too; on equal costs the earlier entry stays.
    if (!(cost < cheapest)) continue;
    const platform::RectTransform* widget = WidgetOf(*panel, *node);
    if (widget == nullptr) continue;
    // Lowered only once a widget is found, so an upgrade without one can't block a dearer one:
    // with costs 50 (no widget) and 80 (shown), 80 is tapped.
    cheapest = cost;
    target = widget;
  }
  if (target == nullptr) return false;
  platform::RectTransform::Corners corners;
  target->GetWorldCorners(corners);
  // An overlay canvas: world space is screen space.
  const platform::Vector2 min = platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]);
  const platform::Vector2 max = platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2]);
  // The midpoint of two opposite corners is the centre: (100,200) and (300,260) give (200,230).
  engine.Input().Tap((min + max) * 0.5f);
  return true;
}

std::string UpgradeBot::Line() const {
  return "upgrades: bought=" + std::to_string(upgrades_) + " taps=" + std::to_string(taps_) +
         " missed=" + std::to_string(missed_);
}

}  // namespace tv::app
