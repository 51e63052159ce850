// The main menu's counter and heads-up figures: the currency counter, the
// currency prefix, the product value, the level bar and the next-world
// display, and the economy events that drive them.
#include "template/menu/main_menu_currency.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/engine/component.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/camera.hpp"
#include "template/menu/earn_effect.hpp"
#include "template/menu/main_menu_buttons.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/ui/template_panel_data.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;

namespace {

using AnimateState = ui::UiDataStorageNodeAnimate::State;

// Dereferences the panel data without a check, so it must be set before any function here runs.
const UiDataPanelIdleMainMenu& Nodes(const MainMenuPanel& panel) { return *panel.PanelData; }

// Puts the counter's clock at one end and then plays it forward: from Start the count runs its
// whole length, from End it is already finished. A counter without a clock keeps the values just
// set and plays nothing.
void PlayCount(ui::UiDataStorageNodeNumberCountText& counter, AnimateState from) {
  if (ui::UiDataStorageNodeAnimate* clock = counter.animateCountDataStorage.get()) {
    clock->AnimateState(from);
    clock->AnimateState(AnimateState::Forward);
  }
}

}  // namespace

namespace main_menu {

void CountTo(ui::UiDataStorageNodeNumberCountText& counter, double target) {
  // The value on screen becomes the new start. If a count from 100 to 200 is interrupted at 150 by
  // a target of 300, it goes on from 150 to 300.
  counter.SetCountValues(counter.RawCurrentValue(), target);
  PlayCount(counter, AnimateState::Start);
}

void JumpTo(ui::UiDataStorageNodeNumberCountText& counter, double value) {
  // With start and target equal there is no distance to count, so no value in between can show.
  counter.SetCountValues(value, value);
  PlayCount(counter, AnimateState::End);
}

}  // namespace main_menu

// ---- the currency counter --------------------------------------------------------------------------

void MainMenuPanel::OnCurrencyChange(double previous, double current) {
  (void)previous;
  // From the value on screen, so a count already running carries on from where it shows.
  main_menu::CountTo(*Nodes(*this).currencyText, current);
  // Only what a balance decides: world and zone buttons wait for their own events.
  IdleTemplateGameManager& economy = *GameManager();
  const std::int32_t world = ActiveWorld();
  const std::int32_t zone = ActiveZone();
  // Touches only whether each button is enabled; its level, cost and texts are not rewritten here.
  // The map's buttons are used unchecked, so it must hold no null.
  for (const auto& [upgrade, button] : upgradeButtonMap) button->Enabled(economy.CanUpgrade(upgrade, world, zone));
  UpdateOrnamentButtons();
  UpdateUpgradeMenuButtons();
}

// Jumps instead of counting, unlike a change of balance.
void MainMenuPanel::ResetCurrency(double currency) { main_menu::JumpTo(*Nodes(*this).currencyText, currency); }

void MainMenuPanel::BounceCurrency() { Nodes(*this).currencyBounce->Trigger(); }

// ---- the heads-up figures --------------------------------------------------------------------------

void MainMenuPanel::UpdateCurrencyPrefix(std::int32_t world) {
  const std::string prefix = GameManager()->GetWorldCurrencyPrefix(world);
  Nodes(*this).currencyPrefixString->Override(prefix);
  if (ExperimentPanelData && ExperimentPanelData->currencyPrefixString) {
    ExperimentPanelData->currencyPrefixString->Override(prefix);
  }
}

// Shows the value for the manager's current zone, so it has to run again when the world changes.
void MainMenuPanel::UpdateProductValue() {
  Nodes(*this).productValueText->SetNumber(GameManager()->GetProductValue(GameManager()->Zone()));
}

void MainMenuPanel::UpdateLevelUp() {
  const UiDataPanelIdleMainMenu& data = Nodes(*this);
  // Levels count from 0 in the economy and from 1 on screen: level 0 shows as 1.
  data.levelText->SetNumber(GameManager()->Level() + 1);
  data.levelUpSelector->CurrentBooleanState(GameManager()->LevelUpAvailable());
  data.levelUpProgress->Progress(GameManager()->LevelUpProgress());
}

// Finds two things in one pass: the lowest unlock level above the player's and the world to show.
// With unlock levels 0 and 5 at level 3, nearest is 5 and shown is 1, so the display gets level 6,
// selector index 2 and world 1's title.
void MainMenuPanel::UpdateNextWorld(std::int32_t level) {
  std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
  std::int32_t shown = -1;
  const auto& worlds = GameManager()->WorldList();
  for (std::size_t index = 0; index < worlds.size(); ++index) {
    const std::int32_t unlockLevel = worlds[index]->unlockLevel;
    if (unlockLevel > level) nearest = std::min(nearest, unlockLevel);
    // Reaching a world's level makes its menu button bounce again.
    if (unlockLevel == level) SetCancelWorldsButtonBounce(false);
    // The last world not yet behind the player: with two worlds, the next one.
    if (unlockLevel >= level) shown = static_cast<std::int32_t>(index);
  }
  // Once the level is past every world's unlock level, or the list is empty, the display keeps
  // what it last showed.
  if (shown < 0) return;
  const UiDataPanelIdleMainMenu& data = Nodes(*this);
  // In double: with no unlock level above, the largest int + 1 must not wrap.
  data.nextWorldLevel->SetNumber(static_cast<double>(nearest) + 1);
  // World indices start at 0, the selector's at 1.
  data.nextWorldSelector->index.SetValue(shown + 1);
  data.nextWorldName->text.SetValue(main_menu::WorldTitleKey(*GameManager(), shown));
}

// ---- economy events --------------------------------------------------------------------------------

void MainMenuPanel::OnPlayerGainedXp(std::int32_t previous, std::int32_t current) {
  (void)previous;
  (void)current;
  // The amounts passed in are not needed, as the level bar is read afresh from the manager.
  UpdateLevelUp();
}

void MainMenuPanel::OnLevelUp(std::int32_t level) {
  UpdateLevelUp();
  UpdateUnlockableButtons();
  UpdateNextWorld(level);
}

void MainMenuPanel::OnWorldChanged(std::int32_t previous, std::int32_t world) {
  (void)previous;
  UpdateCurrencyPrefix(world);
  UpdateButtons();
  UpdateProductValue();
  // Sets the counter straight to the present balance, with no count up or down from the figure
  // shown before.
  ResetCurrency(GameManager()->Currency());
  Nodes(*this).worldSelector->index.SetValue(world + 1);
}

// Plays an earn effect where the product was processed. The reference object must be a scene
// object or a behaviour to give a position; anything else, null included, ends the call with no
// effect.
void MainMenuPanel::OnProcessProduct(std::int32_t count, double value, platform::Object* referenceObject) {
  (void)count;
  (void)value;
  if (!GameManager()->SupportsEarnEffect()) return;
  platform::Vector3 position;
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(referenceObject)) {
    position = sceneObject->transform().position();
  } else if (auto* behaviour = dynamic_cast<platform::Behaviour*>(referenceObject)) {
    position = behaviour->transform().position();
  } else {
    return;
  }
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  // The effect is placed on the screen, so the world position is converted through the main camera
  // first.
  TriggerEarnEffect(camera->WorldToScreenPoint(position));
}

// Reuses the first effect that is not active and clones a new one only when all are busy. The list
// thus grows to the largest number that ran at once: a third overlapping trigger makes a third
// effect, and later ones reuse those three.
void MainMenuPanel::TriggerEarnEffect(platform::Vector3 screenPosition) {
  EarnEffect* idle = nullptr;
  for (auto& effect : earnEffectList) {
    if (!effect->Active()) {
      idle = effect.get();
      break;
    }
  }
  if (!idle) {
    ui::UiManager* ui = manager();
    if (!ui) return;
    auto transform = ui->CloneListElement<ui::UiDataStorageNodeTransform>(shared_from_this(), *Nodes(*this).earnList,
                                                                         std::nullopt, false);
    earnEffectList.push_back(std::make_shared<EarnEffect>(*this, *transform));
    // The list holds shared pointers, so this raw pointer stays good even if the list moves its
    // elements as it grows.
    idle = earnEffectList.back().get();
  }
  idle->Trigger(screenPosition);
}

void MainMenuPanel::StopEarnEffects() {
  // Stopped effects stay in the list, ready for the next trigger.
  for (auto& effect : earnEffectList) effect->Stop();
}

}  // namespace tv::tmpl
