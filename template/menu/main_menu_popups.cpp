/*
 * Walks the menu through its popups: each step sets a menu state, fills texts and attaches button
 * handlers filed under that state and a key. The offline and reward popups open on economy events
 * subscribed in SubscribePopups; the level-up, manager and bank popups open on a press. A payout
 * arrives as a deferred change, is wrapped by HoldChange and shared between the handlers that may
 * release it, so the first one to ask pays it out. Collect handlers detach themselves before they
 * act, then let DisplayEffect move the menu on after a delay.
 */
#include "template/menu/main_menu_popups.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/reflect/enum_info.hpp"
#include "template/menu/main_menu_currency.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using main_menu::HoldChange;
using main_menu::PopupChangePtr;

namespace {

using AnimateState = ui::UiDataStorageNodeAnimate::State;
using Menu = UiDataPanelIdleMainMenu::Menu;

// The smallest positive float, about 1.4e-45, widened to double. OnReward compares against it, so
// a zero or negative amount opens no popup.
constexpr double kEpsilon = static_cast<double>(std::numeric_limits<float>::denorm_min());

// The keys under which a popup holds its handlers.
// (Distinct objects, so distinct addresses.)
char kCollectKey;
// One key may serve several popups, as kCollectKey does for offline, level-up and bank: a handler
// is found by menu state and key together.
char kVideoKey;
char kManagerKey;
char kAvailabilityKey;
char kFillKey;
char kCloseKey;
char kPageKey;

// Wraps `action` so that it runs only while the panel lives and is set up:
// the economy's completions may arrive after the panel has gone.
template <class F>
auto WhileLive(MainMenuPanel& panel, F action) {
  // Held weakly, so that a pending completion does not keep the panel alive. The raw pointer is
  // read only after the lock has succeeded.
  std::weak_ptr<ui::UiManager::Panel> self = panel.weak_from_this();
  MainMenuPanel* raw = &panel;
  return [self, raw, action = std::move(action)](auto&&... args) {
    // The locked pointer stays in scope during the action, so the panel cannot be destroyed
    // halfway through it.
    const std::shared_ptr<ui::UiManager::Panel> alive = self.lock();
    if (!alive || !raw->Live()) return;
    action(std::forward<decltype(args)>(args)...);
  };
}

// Fills the bar while the panel lives; never writes the end value itself, as
// the bar's last frame shows the value just before it.
platform::StepRoutine FillManagerBar(std::weak_ptr<ui::UiManager::Panel> self, float minimum, float maximum,
                                     float duration) {
  // Progress runs linearly over the duration: from 0 to 0.5 in 2 seconds, a timer of 0.5 writes 0
  // + 0.5 * 0.5 / 2 = 0.125.
  float timer = 0;
  while (timer < duration) {
    std::shared_ptr<ui::UiManager::Panel> alive = self.lock();
    auto* panel = static_cast<MainMenuPanel*>(alive.get());
    if (panel == nullptr || !panel->Live()) co_return;
    if (ui::UiDataStorageNodeProgress* bar = panel->PanelData->managerEarningsProgress.get()) {
      bar->Progress(minimum + (maximum - minimum) * timer / duration);
    }
    ui::UiManager* ui = panel->manager();
    // The strong reference is dropped before the yield. Kept across it, the suspended routine
    // would own the panel and the check at the top of the loop could not see it go.
    alive.reset();
    co_yield platform::NextFrame{};
    timer += ui != nullptr ? ui->DeltaTime() : 0.0f;
  }
}

}  // namespace

// ---- shared steps --------------------------------------------------------------------------------

void MainMenuPanel::DisplayEffect(ui::UiDataStorageNodeParticlePrefab* particles,
                                  ui::UiDataStorageNodeFloatValue* delay, std::function<void()> action) {
  // Both nodes are optional: without particles only the delay runs, and without a delay node the
  // action is scheduled with 0 seconds.
  if (particles != nullptr) particles->Trigger();
  const float seconds = delay != nullptr ? delay->AssignedValue() : 0.0f;
  DelayedActionBlocked(seconds, WhileLive(*this, std::move(action)));
}

// Returns false with the menu state untouched when there is nothing to announce, so callers must
// then set None themselves. The selector is set before the state, so the page opens on the right
// type.
bool MainMenuPanel::ShowUnlocks() {
  IdleTemplateGameManager* economy = GameManager();
  if (economy == nullptr) return false;
  const MetaDataStorageIdleUnlocks* unlocks = nullptr;
  if (!economy->GetUnlocks(unlocks) || unlocks == nullptr) return false;
  PanelData->unlocksSelector->CurrentState(unlocks->type);
  SetCurrentMenuState(MenuState::Unlocks);
  return true;
}

// Runs the action once, at the next completion the state selector reports, unless the popup's
// handlers are released first. Without a selector or a live panel nothing is attached and the
// action is dropped.
void MainMenuPanel::OnNextMenuStateComplete(MenuState popup, PopupKey key, std::function<void()> action) {
  UiDataStorageNodeSelectorIdleMenuState* selector = PanelData->menuStateSelector.get();
  if (selector == nullptr || !Live()) return;
  auto handler = std::make_shared<platform::Delegate<void(const std::string&)>>();
  *handler = platform::Delegate<void(const std::string&)>(
      WhileLive(*this, [this, popup, key, action = std::move(action)](const std::string&) {
        // Detaching first: the action may set another state.
        DetachPopupHandler(popup, key);
        action();
      }));
  // The delegate is shared with the release below because unsubscribing needs the same delegate
  // that was added here.
  selector->stateCompleteAction += *handler;
  platform::Ref<UiDataStorageNodeSelectorIdleMenuState> node(selector);
  AttachPopupRelease(popup, key, [node, handler] {
    if (auto* live = node.get()) live->stateCompleteAction -= *handler;
  });
}

// Keeps a button's pressability in step with one of the economy's availability events until the
// handler under this popup and key is released. The event comes as a pointer to member, so the
// same body serves the offline, level-up and bank videos.
void MainMenuPanel::FollowAvailability(MenuState popup, PopupKey key,
                                       platform::Event<bool> IdleTemplateGameManager::*event,
                                       ui::UiDataStorageNodeButton* button, bool available) {
  IdleTemplateGameManager* economy = GameManager();
  if (economy == nullptr || button == nullptr) return;
  // The event reports later changes only, so the present value is written by hand first.
  button->pressEnabled.SetValue(available);
  platform::Ref<ui::UiDataStorageNodeButton> node(button);
  platform::Delegate<void(bool)> follow(WhileLive(*this, [node](bool now) {
    if (auto* live = node.get()) live->pressEnabled.SetValue(now);
  }));
  (economy->*event) += follow;
  platform::Ref<IdleTemplateGameManager> owner(economy);
  AttachPopupRelease(popup, key, [owner, event, follow] {
    if (IdleTemplateGameManager* live = owner.get()) (live->*event) -= follow;
  });
}

// ---- set-up ----------------------------------------------------------------------------------------

void MainMenuPanel::SetupLevelUpButton() {
  // The press merely opens the popup; the level-up itself waits for the collect or video press
  // attached in OnLevelUpPressed.
  OnPressed(PanelData->levelUpButton.get(), [this] { OnLevelUpPressed(); });
}

// The economy must already be present, as the pointer is used untested. Where managers are not
// available, the layout stays as it was and the menu button gets no handler.
void MainMenuPanel::SetupManagerMenu(UiDataStorageNodeSelectorIdleMenu& layout) {
  if (!GameManager()->ManagerAvailable()) return;
  layout.SetState(MenuLayout::Manager);
  OnPressed(PanelData->managerMenuButton.get(), [this] { ShowManager(); });
}

// Needs the economy present. The selector is set once from the current state, then again at each
// change; the handler asks the economy anew because the event carries no value.
void MainMenuPanel::SetupManagerState() {
  IdleTemplateGameManager& economy = *GameManager();
  PanelData->managerSelector->CurrentBooleanState(economy.HasManager());
  platform::Delegate<void()> follow = Guarded<>([this] {
    if (IdleTemplateGameManager* manager = GameManager()) {
      PanelData->managerSelector->CurrentBooleanState(manager->HasManager());
    }
  });
  economy.ManagerStateHasChanged += follow;
  platform::Ref<IdleTemplateGameManager> owner(&economy);
  Keep([owner, follow] {
    if (IdleTemplateGameManager* live = owner.get()) live->ManagerStateHasChanged -= follow;
  });
}

// Connects the two economy events that open popups without a press. Each subscription hands Keep
// its own undo, which looks the economy up again and does nothing if that has gone.
void MainMenuPanel::SubscribePopups() {
  IdleTemplateGameManager& economy = *GameManager();
  platform::Ref<IdleTemplateGameManager> owner(&economy);
  platform::Delegate<void(std::int32_t, const DeferredCurrencyChangePtr&)> online =
      Guarded<std::int32_t, const DeferredCurrencyChangePtr&>(
          [this](std::int32_t duration, const DeferredCurrencyChangePtr& reward) { OnOnline(duration, reward); });
  economy.OfflineHasEnded += online;
  Keep([owner, online] {
    if (IdleTemplateGameManager* live = owner.get()) live->OfflineHasEnded -= online;
  });
  platform::Delegate<void(RewardType, const DeferredCurrencyChangePtr&)> reward =
      Guarded<RewardType, const DeferredCurrencyChangePtr&>(
          [this](RewardType type, const DeferredCurrencyChangePtr& change) { OnReward(type, change); });
  economy.RewardHasTriggered += reward;
  Keep([owner, reward] {
    if (IdleTemplateGameManager* live = owner.get()) live->RewardHasTriggered -= reward;
  });
}

// ---- offline earnings ------------------------------------------------------------------------------

void MainMenuPanel::OnOnline(std::int32_t duration, const DeferredCurrencyChangePtr& reward) {
  IdleTemplateGameManager* economy = GameManager();
  if (economy == nullptr || !reward) return;
  // One hold is shared by the video, collect and manager handlers below, so its released flag
  // covers all three paths.
  const PopupChangePtr held = HoldChange(reward);
  // In the manager menu the figures already show what the absence paid.
  if (CurrentMenuState() == MenuState::Manager) {
    held->Release();
    return;
  }
  UiDataPanelIdleMainMenu& data = *PanelData;
  Menu& menu = data.offlineReward;
  constexpr MenuState popup = MenuState::OfflineRewards1;
  SetCurrentMenuState(popup);

  const bool managerAvailable = economy->ManagerAvailable();
  // Without the manager feature the state stays Normal; with it, an owned manager shows Manager
  // and a missing one shows the advert for it.
  OfflineState offline = OfflineState::Normal;
  if (managerAvailable) offline = economy->HasManager() ? OfflineState::Manager : OfflineState::ManagerAdvert;
  data.offlineSelector->CurrentState(offline);
  menu.rewardText->SetNumber(reward->LinkedAmount());

  // close: this popup's handlers go, then the menu.
  auto close = [this] {
    DetachPopup(MenuState::OfflineRewards1);
    SetCurrentMenuState(MenuState::None);
  };
  // The popup closes before the video starts. A change that has already been released is not
  // offered for multiplying, as that would pay the same earnings again.
  AttachPopupPress(popup, menu.multiplierButton.get(), &kVideoKey, [this, held, close] {
    close();
    IdleTemplateGameManager* manager = GameManager();
    if (manager == nullptr || held->Released()) return;
    // The change is passed on unreleased. The flag is ignored: a null final change is what decides
    // that no second page opens.
    manager->OfflineRewardAdvert(held->Change(), WhileLive(*this, [this](bool, const DeferredCurrencyChangePtr& final) {
                                   if (!final) return;
                                   ShowOfflineSecondPage(final);
                                 }));
  });
  AttachPopupPress(popup, menu.collectButton.get(), &kCollectKey, [this, held, close] {
    Menu& page = PanelData->offlineReward;
    // A second press before the close finds nothing to press.
    DetachPopupHandler(MenuState::OfflineRewards1, &kCollectKey);
    DetachPopupHandler(MenuState::OfflineRewards1, &kVideoKey);
    // Only the closing waits for the effect. The change is released in this same press, so the
    // payout does not depend on the panel outliving the delay.
    DisplayEffect(page.collectEffect.get(), page.collectEffectDelay.get(), close);
    held->Release();
  });
  FollowAvailability(popup, &kAvailabilityKey, &IdleTemplateGameManager::OfflineEarningsAvailabilityHasChanged,
                     menu.multiplierButton.get(), economy->OfflineEarningsAdvertAvailable());
  data.offlineMultiplierText->SetNumber(economy->OfflineAdvertMultiplier());

  if (!managerAvailable) return;
  WriteManagerValues();
  // The state is not set to None here, because ShowManager moves straight on to the Manager state.
  AttachPopupPress(popup, data.offlinePrefabButton.get(), &kManagerKey, [this, held] {
    DetachPopup(MenuState::OfflineRewards1);
    held->Release();
    ShowManager();
  });
  // The bar shows the paid absence as a share of the managed maximum. Away for 10000 with a
  // maximum of 7200 and a managed maximum of 28800, the end is 7200 / 28800 = 0.25. A managed
  // maximum of 0 gives 0, and no fill starts.
  const double maximum = static_cast<double>(economy->MaximumOfflineTime());
  const double managed = static_cast<double>(economy->MaximumManagedOfflineTime());
  const double away = std::min(static_cast<double>(duration), maximum);
  const float end = managed > 0 ? static_cast<float>(away / managed) : 0.0f;
  OnNextMenuStateComplete(popup, &kFillKey, [this, end] { UpdateManagerProgress(0.0f, end); });
}

// Reuses the first page's text and collect button under its own state and key. The final change
// must not be null, which the caller checks, and it gets a fresh hold because the first page's
// hold belongs to the earlier step.
void MainMenuPanel::ShowOfflineSecondPage(const DeferredCurrencyChangePtr& final) {
  constexpr MenuState page = MenuState::OfflineRewards2;
  Menu& menu = PanelData->offlineReward;
  SetCurrentMenuState(page);
  menu.rewardText->SetNumber(final->LinkedAmount());
  const PopupChangePtr held = HoldChange(final);
  AttachPopupPress(page, menu.collectButton.get(), &kPageKey, [this, held] {
    DetachPopupHandler(MenuState::OfflineRewards2, &kPageKey);
    Menu& effect = PanelData->offlineReward;
    DisplayEffect(effect.collectEffect.get(), effect.collectEffectDelay.get(),
                  [this] { SetCurrentMenuState(MenuState::None); });
    held->Release();
  });
}

// ---- manager menu ----------------------------------------------------------------------------------

void MainMenuPanel::WriteManagerValues() {
  IdleTemplateGameManager* economy = GameManager();
  if (economy == nullptr) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  data.managerMaximumOfflineReward->SetNumber(economy->MaximumOfflineReward());
  data.managerMaximumManagedOfflineReward->SetNumber(economy->MaximumManagedOfflineReward());
  // The call's result is ignored, so the 0 set here is what the text shows if the call leaves the
  // variable alone.
  double managed = 0;
  (void)economy->GetManagedOfflineReward(managed);
  data.managerManagedOfflineReward->SetNumber(managed);
}

// Reached from the menu button and from the offline popup, so it rewrites the figures itself and
// relies on nothing the earlier popup left behind.
void MainMenuPanel::ShowManager() {
  IdleTemplateGameManager* economy = GameManager();
  if (economy == nullptr) return;
  constexpr MenuState popup = MenuState::Manager;
  SetCurrentMenuState(popup);
  WriteManagerValues();
  AttachPopupPress(popup, PanelData->closeMenuButton.get(), &kCloseKey, [this] {
    DetachPopupHandler(MenuState::Manager, &kCloseKey);
    SetCurrentMenuState(MenuState::None);
  });
  // With the manager the maximum is the managed one: the bar fills whole.
  const double managed = static_cast<double>(economy->MaximumManagedOfflineTime());
  // Equal times give 1. A maximum of 7200 against a managed 28800 would stop the bar at 0.25.
  const float end = managed > 0 ? static_cast<float>(static_cast<double>(economy->MaximumOfflineTime()) / managed) : 0.0f;
  OnNextMenuStateComplete(popup, &kFillKey, [this, end] { UpdateManagerProgress(0.0f, end); });
}

void MainMenuPanel::UpdateManagerProgress(float minimum, float maximum) {
  IdleTemplateGameManager* economy = GameManager();
  if (economy == nullptr) return;
  // One fill at a time: two running routines would write different values to the same bar in turn.
  if (managerProgressCoroutine.IsRunning()) economy->StopRoutine(managerProgressCoroutine);
  managerProgressCoroutine = platform::RoutineHandle();
  // The fill time is for the whole bar, so the speed is constant: a fill from 0 to 0.25 takes a
  // quarter of it.
  const float duration = (maximum - minimum) * ManagerProgressFillTime;
  // Written as a negation so that a NaN is turned away along with zero and negative spans.
  if (!(duration > 0)) return;
  managerProgressCoroutine = economy->StartRoutine(FillManagerBar(weak_from_this(), minimum, maximum, duration));
}

// ---- level up --------------------------------------------------------------------------------------

void MainMenuPanel::OnLevelUpPressed() {
  IdleTemplateGameManager* economy = GameManager();
  // A press with nothing to level up (a stale button) opens nothing: its
  // collect would be refused inside the interstitial's completion.
  if (economy == nullptr || !economy->LevelUpAvailable()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  Menu& menu = data.levelUp;
  constexpr MenuState popup = MenuState::LevelUp1;

  AttachPopupPress(popup, menu.collectButton.get(), &kCollectKey, [this] {
    IdleTemplateGameManager* manager = GameManager();
    // Checked again because availability may have changed while the popup stood open. The test
    // comes before the detaching, so a refused press leaves the buttons working.
    if (manager == nullptr || !manager->LevelUpAvailable()) return;
    // One level-up per popup, however often the button reports a press.
    DetachPopupHandler(MenuState::LevelUp1, &kCollectKey);
    DetachPopupHandler(MenuState::LevelUp1, &kVideoKey);
    // The popup stays open until the economy reports completion; the effect follows, and then the
    // unlocks page if there is one.
    manager->LevelUp(WhileLive(*this, [this] {
      Menu& effect = PanelData->levelUp;
      DisplayEffect(effect.collectEffect.get(), effect.collectEffectDelay.get(), [this] {
        DetachPopup(MenuState::LevelUp1);
        if (!ShowUnlocks()) SetCurrentMenuState(MenuState::None);
      });
    }));
  });
  // The popup is closed before availability is tested, so this press leaves the menu at None even
  // when no video can follow.
  AttachPopupPress(popup, menu.multiplierButton.get(), &kVideoKey, [this] {
    DetachPopup(MenuState::LevelUp1);
    SetCurrentMenuState(MenuState::None);
    IdleTemplateGameManager* manager = GameManager();
    if (manager == nullptr || !manager->LevelUpAvailable()) return;
    manager->LevelUpAdvert(WhileLive(*this, [this](bool, const DeferredCurrencyChangePtr& final) {
      if (!final) return;
      constexpr MenuState page = MenuState::LevelUp2;
      Menu& second = PanelData->levelUp;
      SetCurrentMenuState(page);
      second.rewardText->SetNumber(final->LinkedAmount());
      const PopupChangePtr held = HoldChange(final);
      AttachPopupPress(page, second.collectButton.get(), &kPageKey, [this, held] {
        DetachPopupHandler(MenuState::LevelUp2, &kPageKey);
        // Released by the press, before the effect's delay; the delay postpones only the return to
        // None.
        held->Release();
        Menu& effect = PanelData->levelUp;
        DisplayEffect(effect.collectEffect.get(), effect.collectEffectDelay.get(),
                      [this] { SetCurrentMenuState(MenuState::None); });
      });
    }));
  });
  menu.rewardText->SetNumber(economy->LevelUpReward());
  data.levelMultiplierText->SetNumber(economy->Globals().levelUpAdvertMultiplier);
  SetCurrentMenuState(popup);
  FollowAvailability(popup, &kAvailabilityKey, &IdleTemplateGameManager::LevelUpAvailabilityHasChanged,
                     menu.multiplierButton.get(), economy->LevelUpAdvertAvailable());
}

// ---- rewards of the offers -------------------------------------------------------------------------

void MainMenuPanel::OnReward(RewardType type, const DeferredCurrencyChangePtr& change) {
  // The negated comparison also turns away a NaN amount, which would pass a plain less-than test.
  if (!change || !(change->Amount() > kEpsilon)) return;
  constexpr MenuState popup = MenuState::Reward;
  Menu& menu = PanelData->reward;
  SetCurrentMenuState(popup);
  const PopupChangePtr held = HoldChange(change);
  // Keyed by the change: a second reward adds its own collect, one press takes both.
  const PopupKey key = change.get();
  AttachPopupPress(popup, menu.collectButton.get(), key, [this, type, held, key] {
    // Detaches this reward's handler alone; another reward waiting under its own key keeps its
    // collect.
    DetachPopupHandler(MenuState::Reward, key);
    IdleTemplateGameManager* manager = GameManager();
    if (manager == nullptr || held->Released()) return;
    manager->LogCurrencySource("Reward", platform::EnumToString(type), held->Change()->Amount());
    held->Release();
    Menu& effect = PanelData->reward;
    DisplayEffect(effect.collectEffect.get(), effect.collectEffectDelay.get(),
                  [this] { SetCurrentMenuState(MenuState::None); });
  });
  menu.rewardText->SetNumber(change->Amount());
}

// ---- bank ------------------------------------------------------------------------------------------

void MainMenuPanel::SetupBank() {
  // The bank's panel data and the economy must both exist before this is called, as neither is
  // tested.
  UiDataPanelIdleMainMenuExperiment& bank = *ExperimentPanelData;
  IdleTemplateGameManager& economy = *GameManager();
  const bool supported = economy.SupportsBank();
  const double balance = economy.BankCurrency();
  bank.experimentSelector->CurrentBooleanState(supported);
  OnPressed(bank.bankButton.get(), [this] { OnBankPressed(); });
  bank.bankButton->pressEnabled.SetValue(supported && balance > 0);
  bank.bankRewardMultipier->SetNumber(economy.Globals().bankCollectAdvertMultiplier);
  // Start and end are both the present balance, and the clock is put at its end, so the menu opens
  // on the figure without counting up to it.
  bank.bankCurrencyText->SetCountValues(balance, balance);
  if (ui::UiDataStorageNodeAnimate* clock = bank.bankCurrencyText->animateCountDataStorage.get()) {
    clock->AnimateState(AnimateState::End);
  }
  platform::Delegate<void(double, double)> follow =
      Guarded<double, double>([this](double previous, double current) { OnBankCurrencyChanged(previous, current); });
  economy.BankCurrencyHasChanged += follow;
  platform::Ref<IdleTemplateGameManager> owner(&economy);
  Keep([owner, follow] {
    if (IdleTemplateGameManager* live = owner.get()) live->BankCurrencyHasChanged -= follow;
  });
}

void MainMenuPanel::OnBankCurrencyChanged(double previous, double current) {
  (void)previous;
  IdleTemplateGameManager* economy = GameManager();
  UiDataPanelIdleMainMenuExperiment* bank = ExperimentPanelData.get();
  if (economy == nullptr || bank == nullptr) return;
  // Pressability follows the economy's own balance, not the value the event carried.
  bank->bankButton->pressEnabled.SetValue(economy->SupportsBank() && economy->BankCurrency() > 0);
  ui::UiDataStorageNodeNumberCountText& counter = *bank->bankCurrencyText;
  if (current > 0) {
    main_menu::CountTo(counter, current);
    return;
  }
  // Emptied: the counter shows 0 at once.
  counter.SetCountValues(counter.RawCurrentValue(), current);
  if (ui::UiDataStorageNodeAnimate* clock = counter.animateCountDataStorage.get()) clock->AnimateState(AnimateState::End);
}

// The bounce plays only when this call made the release; an empty hold or one released earlier
// leaves it still.
void MainMenuPanel::ReleaseBank(main_menu::PopupChange& reward) {
  if (!reward.Release()) return;
  if (UiDataPanelIdleMainMenuExperiment* bank = ExperimentPanelData.get()) bank->bankCollectBounce->Trigger();
}

void MainMenuPanel::OnBankPressed() {
  IdleTemplateGameManager* economy = GameManager();
  UiDataPanelIdleMainMenuExperiment* bank = ExperimentPanelData.get();
  if (economy == nullptr || bank == nullptr) return;
  constexpr MenuState popup = MenuState::BankCollect1;

  AttachPopupPress(popup, bank->bankCollectButton.get(), &kCollectKey, [this] {
    IdleTemplateGameManager* manager = GameManager();
    if (manager == nullptr) return;
    // One collect per popup, however often the button reports a press.
    DetachPopupHandler(MenuState::BankCollect1, &kCollectKey);
    DetachPopupHandler(MenuState::BankCollect1, &kVideoKey);
    // A null reward is accepted here: the hold then releases nothing and no bounce plays, but the
    // effect still runs and closes the popup.
    manager->BankCollect(WhileLive(*this, [this](const DeferredCurrencyChangePtr& reward) {
      const PopupChangePtr held = HoldChange(reward);
      ReleaseBank(*held);
      UiDataPanelIdleMainMenuExperiment& coins = *ExperimentPanelData;
      DisplayEffect(coins.bankCollectCoins.get(), coins.bankCollectCoinsDelay.get(), [this] {
        DetachPopup(MenuState::BankCollect1);
        if (!ShowUnlocks()) SetCurrentMenuState(MenuState::None);
      });
    }));
  });
  AttachPopupPress(popup, bank->bankCollectRewardedButton.get(), &kVideoKey, [this] {
    DetachPopup(MenuState::BankCollect1);
    SetCurrentMenuState(MenuState::None);
    IdleTemplateGameManager* manager = GameManager();
    // An emptied bank has nothing to multiply: the video would be refused.
    if (manager == nullptr || !manager->BankCollectAvailable()) return;
    // A failed video still pays: the reward is released at once and no second page opens. After a
    // success it waits for the collect press on that page.
    manager->BankCollectAdvert(WhileLive(*this, [this](bool success, const DeferredCurrencyChangePtr& reward) {
      const PopupChangePtr held = HoldChange(reward);
      if (!success) {
        ReleaseBank(*held);
        return;
      }
      constexpr MenuState page = MenuState::BankCollect2;
      UiDataPanelIdleMainMenuExperiment& second = *ExperimentPanelData;
      AttachPopupPress(page, second.bankCollectButton.get(), &kPageKey, [this, held] {
        DetachPopupHandler(MenuState::BankCollect2, &kPageKey);
        UiDataPanelIdleMainMenuExperiment& coins = *ExperimentPanelData;
        DisplayEffect(coins.bankCollectCoins.get(), coins.bankCollectCoinsDelay.get(),
                      [this] { SetCurrentMenuState(MenuState::None); });
        ReleaseBank(*held);
      });
      second.bankRewardedCurrencyText->SetNumber(reward ? reward->Amount() : 0.0);
      SetCurrentMenuState(page);
    }));
  });
  FollowAvailability(popup, &kAvailabilityKey, &IdleTemplateGameManager::BankCollectAvailabilityHasChanged,
                     bank->bankCollectRewardedButton.get(), economy->BankCollectAdvertAvailable());
  // The state changes last, once both buttons are attached and the video button's availability is
  // set.
  SetCurrentMenuState(popup);
}

}  // namespace tv::tmpl
