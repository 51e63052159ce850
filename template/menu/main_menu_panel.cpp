/*
 * Checks the main menu's nodes, connects them to the game's economy and takes the connections down
 * again. Setup stores the manager first, because the helper steps read it back through
 * GameManager(), then fills the menus, subscribes the events and finally runs the level and
 * currency handlers once by hand. The subscriptions made along the way leave an undo step in
 * subscriptions_, which runs when Setup fails or the panel shuts down. The generic menu at the end
 * finds the same manager through the UI's initialiser and passes its close request on.
 */
#include "template/menu/main_menu_panel.hpp"

#include <exception>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/startup/idle_template_initialiser.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;

const std::string MainMenuPanel::LogCategory = "Tarvolin.Template.IdleTemplateGameManager.MainMenuPanel";

namespace {

// Fields the author may leave empty: the press effect of a cell is optional,
// and these three are authored for widgets only.
bool OptionalField(std::string_view field) {
  // Compared with the field names as the field macros spell them. A field renamed in the macro
  // list has to be renamed here too, or it becomes required and Setup throws when it is empty.
  return field == "menuButtonPressEffect" || field == "rewardAdvertButton" || field == "earnTransform" ||
         field == "privacyButton";
}

// Takes a view, so a caller may pass a string built on the spot: the temporary lasts until the
// call ends, and the message copies the text.
[[noreturn]] void ThrowMissing(std::string_view field) {
  throw InvalidOperationException("The main menu's panel data has no node for " + std::string(field));
}

}  // namespace

MainMenuPanel::MainMenuPanel(ui::UiManager::SceneRef uiScene, ui::UiDataStorage* uiData,
                             std::vector<ui::UiDataStorage*> secondaryDataList)
    : ui::UiManager::Panel(std::move(uiScene), uiData, std::move(secondaryDataList)) {
  // Either Ref may be empty here. The constructor accepts that, and Setup decides: missing main
  // data is an error, missing experiment data means a menu without a bank section.
  PanelData = platform::Ref<UiDataPanelIdleMainMenu>(GetPanelData<UiDataPanelIdleMainMenu>());
  ExperimentPanelData = platform::Ref<UiDataPanelIdleMainMenuExperiment>(
      GetSecondaryPanelData<UiDataPanelIdleMainMenuExperiment>());
}

MainMenuPanel::~MainMenuPanel() = default;

// ---- the node check ----------------------------------------------------------------------------

const std::vector<std::string_view>& MainMenuPanel::RequiredNodeFields() {
  // Built once, on the first call, from the same macro list that CheckPanelData uses, so the two
  // agree on what is required. The views point at string literals and stay valid for the whole
  // run.
  static const std::vector<std::string_view> fields = [] {
    std::vector<std::string_view> list;
#define TV_MAIN_MENU_FIELD_(Kind, name) \
  if (!OptionalField(#name)) list.push_back(#name);
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(TV_MAIN_MENU_FIELD_)
#undef TV_MAIN_MENU_FIELD_
#define TV_MAIN_MENU_POPUP_FIELD_(Kind, name) \
  list.push_back("levelUp." #name);           \
  list.push_back("offlineReward." #name);     \
  list.push_back("reward." #name);
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_MAIN_MENU_POPUP_FIELD_)
#undef TV_MAIN_MENU_POPUP_FIELD_
    return list;
  }();
  return fields;
}

const std::vector<std::string_view>& MainMenuPanel::RequiredExperimentNodeFields() {
  // No field is skipped here: the optional names apply to the main data only. The list says what
  // the section needs when it is present, not that it has to be present.
  static const std::vector<std::string_view> fields = [] {
    std::vector<std::string_view> list;
#define TV_MAIN_MENU_FIELD_(Kind, name) list.push_back(#name);
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_EXPERIMENT_FIELDS(TV_MAIN_MENU_FIELD_)
#undef TV_MAIN_MENU_FIELD_
    return list;
  }();
  return fields;
}

// Throws for the first node that is missing, so one run names one field. After it returns, set-up
// code can dereference the required nodes without a test; optional ones still need it.
void MainMenuPanel::CheckPanelData(const UiDataPanelIdleMainMenu* data,
                                   const UiDataPanelIdleMainMenuExperiment* experiment) {
  if (data == nullptr) throw InvalidOperationException("The main menu's panel data has no UiDataPanelIdleMainMenu");
#define TV_MAIN_MENU_CHECK_(Kind, name) \
  if (!OptionalField(#name) && !data->name) ThrowMissing(#name);
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(TV_MAIN_MENU_CHECK_)
#undef TV_MAIN_MENU_CHECK_
  const std::pair<const UiDataPanelIdleMainMenu::Menu*, std::string_view> menus[] = {
      {&data->levelUp, "levelUp."}, {&data->offlineReward, "offlineReward."}, {&data->reward, "reward."}};
  // The popups share one struct type, so one expansion of the field list checks them all. The
  // prefix tells them apart in the message: a missing field `name` of the second would be reported
  // as offlineReward.name.
  for (const auto& [menu, prefix] : menus) {
#define TV_MAIN_MENU_POPUP_CHECK_(Kind, name) \
  if (!menu->name) ThrowMissing(std::string(prefix) + #name);
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_MAIN_MENU_POPUP_CHECK_)
#undef TV_MAIN_MENU_POPUP_CHECK_
  }
  // The bank section is optional as a whole, but once there it must be complete.
  if (experiment == nullptr) return;
#define TV_MAIN_MENU_EXPERIMENT_CHECK_(Kind, name) \
  if (!experiment->name) ThrowMissing("the bank section's " #name);
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_EXPERIMENT_FIELDS(TV_MAIN_MENU_EXPERIMENT_CHECK_)
#undef TV_MAIN_MENU_EXPERIMENT_CHECK_
}

// ---- handler plumbing --------------------------------------------------------------------------

void MainMenuPanel::Keep(std::function<void()> detach) { subscriptions_.push_back(Subscription{std::move(detach)}); }

// Connects a button and records how to disconnect it. A null button is ignored, which is what lets
// optional buttons go through the same call as required ones.
void MainMenuPanel::OnPressed(ui::UiDataStorageNodeButton* button, std::function<void()> action) {
  if (button == nullptr) return;
  platform::Delegate<void()> handler = Guarded<>(std::move(action));
  button->pressedAction += handler;
  // The undo step asks the Ref for the button again, because the node may have been destroyed
  // before the panel detaches.
  platform::Ref<ui::UiDataStorageNodeButton> node(button);
  Keep([node, handler] {
    if (ui::UiDataStorageNodeButton* live = node.get()) live->pressedAction -= handler;
  });
}

namespace {

// Subscribes `handler` to the manager's event and answers the step that undoes it.
template <class C, class... Args>
std::function<void()> SubscribeTo(IdleTemplateGameManager& manager, platform::Event<Args...> C::*event,
                                  platform::Delegate<void(Args...)> handler) {
  // C is the class that declares the event, which can be a base of the manager: the banner event
  // is declared in BasicTemplateGameManager. The member pointer needs an object of that class,
  // hence the conversion here and the static_cast in the undo step.
  C& owner = manager;
  (owner.*event) += handler;
  platform::Ref<IdleTemplateGameManager> ref(&manager);
  return [ref, event, handler] {
    if (IdleTemplateGameManager* live = ref.get()) (static_cast<C&>(*live).*event) -= handler;
  };
}

}  // namespace

// ---- set-up --------------------------------------------------------------------------------------

void MainMenuPanel::Setup(IdleTemplateGameManager* idleGameManager) {
  // The refusals and the node check come before the first change, so a call that fails in them
  // leaves the panel as it was. A panel can be set up once and not after its shutdown.
  if (idleGameManager == nullptr) throw ArgumentNullException("idleGameManager");
  if (setUp_ || shuttingDown_) throw InvalidOperationException("The main menu has been set up already");
  CheckPanelData(PanelData.get(), ExperimentPanelData.get());
  UiDataPanelIdleMainMenu& data = *PanelData;
  IdleTemplateGameManager& economy = *idleGameManager;

  // 1. The economy.
  gameManager = platform::Ref<IdleTemplateGameManager>(idleGameManager);
  // Raised before the steps run, so a second Setup called from within one of them is refused.
  setUp_ = true;
  try {
    // Every state set, whoever makes it, lets the popups that are not
    // showing any more go.
    menuStateWatch_ = Guarded<>([this] { OnMenuStateSet(); });
    data.menuStateSelector->stateSetAction += menuStateWatch_;
    {
      // Written out by hand because SubscribeTo handles events of the manager only, and this one
      // belongs to a node.
      platform::Ref<UiDataStorageNodeSelectorIdleMenuState> selector(data.menuStateSelector.get());
      platform::Delegate<void()> watch = menuStateWatch_;
      Keep([selector, watch] {
        if (auto* live = selector.get()) live->stateSetAction -= watch;
      });
    }

    // 2. The banner's place.
    SetupBanner();
    // 3. The counter's number.
    const double currency = economy.Currency();
    data.currencyText->SetNumber(currency);
    // 4. The settings menu.
    SetupSettings();
    // 5. The bank section, when the panel has one.
    if (ExperimentPanelData) SetupBank();
    // 6. The level-up popup's button.
    SetupLevelUpButton();
    // 7. The level bar follows the experience.
    Keep(SubscribeTo(economy, &IdleTemplateGameManager::PlayerHasGainedXp,
                     Guarded<std::int32_t, std::int32_t>(
                         [this](std::int32_t previous, std::int32_t current) { OnPlayerGainedXp(previous, current); })));
    // 8. The current world's currency prefix and the product value.
    UpdateCurrencyPrefix(economy.World());
    UpdateProductValue();
    // 9. The upgrade and ornament buttons, in list order.
    for (IdleUpgrade upgrade : economy.BottomButtonList()) SetupIdleUpgradeButton(*data.bottomMenuList, upgrade);
    for (IdleUpgrade upgrade : economy.UpgradeButton1List()) SetupIdleUpgradeButton(*data.sideMenu1List, upgrade);
    for (IdleUpgrade upgrade : economy.UpgradeButton2List()) SetupIdleUpgradeButton(*data.sideMenu2List, upgrade);
    for (const OrnamentKey& ornament : economy.OrnamentList()) SetupOrnamentButton(*data.ornamentMenuList, ornament);
    // 10. One world button per world, also when there is only one.
    for (std::int32_t world = 0; world < economy.WorldCount(); ++world) {
      // Worlds are added in ascending order from 0, so the position in the list is the world's
      // number: with three worlds the entries 0, 1 and 2. Code that looks a button up by world
      // depends on this.
      worldButtonList.push_back(SetupWorldButton(*data.worldMenuList, world));
    }
    // 11. Which menu buttons exist (with the zone buttons when the zones menu does).
    SetupMenuLayout();
    // 12. The menu buttons.
    SetupMenuButtons();
    // 13. The offer buttons.
    SetupOfferButtons();
    // 14. The counter starts where the balance is.
    data.currencyText->SetCountValues(currency, currency);
    // 15. The manager's state.
    SetupManagerState();
    // 16. The economy's events.
    SubscribeEconomy();
    // 17. A running multiplier's timer.
    SetupMultiplierTimer();
    // 18. The sound and vibration switches.
    OnPressed(data.soundButton.get(), [this] {
      // Looked up again at each press and not captured, since the manager or the panel data may be
      // gone by then.
      IdleTemplateGameManager* manager = GameManager();
      UiDataPanelIdleMainMenu* panel = PanelData.get();
      if (manager == nullptr || panel == nullptr) return;
      manager->SetSoundEnabled(!manager->SoundEnabled());
      // Reads the setting back after changing it, so the switch shows what the manager holds and
      // not what was asked for.
      if (auto* selector = panel->soundEnabledSelector.get()) selector->CurrentBooleanState(manager->SoundEnabled());
    });
    OnPressed(data.hapticButton.get(), [this] {
      IdleTemplateGameManager* manager = GameManager();
      UiDataPanelIdleMainMenu* panel = PanelData.get();
      if (manager == nullptr || panel == nullptr) return;
      manager->SetHapticEnabled(!manager->HapticEnabled());
      if (auto* selector = panel->hapticEnabledSelector.get()) selector->CurrentBooleanState(manager->HapticEnabled());
    });
    // 19. The opportunity manager's events (and the boosts' marks).
    SubscribeOffers();
    // 20. The level and currency handlers once, as if both had just changed.
    OnLevelUp(economy.Level());
    // Previous and current are the same amount, for example 250 and 250, so the handler refreshes
    // what depends on the balance while seeing neither a gain nor a loss.
    OnCurrencyChange(currency, currency);
  } catch (...) {
    // A half set-up panel keeps nothing: it reacts to no event and no press.
    for (Subscription& subscription : subscriptions_) subscription.detach();
    subscriptions_.clear();
    DetachAllPopups();
    // Lowered again so that Setup may be called once more after the failure.
    setUp_ = false;
    throw;
  }
}

void MainMenuPanel::SetupBanner() {
  UiDataPanelIdleMainMenu& data = *PanelData;
  IdleTemplateGameManager& economy = *GameManager();
  // The present state is shown first, and the event covers what comes later; the event alone would
  // leave the selector unset until the first change.
  data.bannerSelector->CurrentBooleanState(economy.HasAdvert(AdType::Banner));
  // Only the first change after set-up is followed.
  bannerWatch_ = Guarded<bool>([this](bool available) { OnBannerAvailability(available); });
  Keep(SubscribeTo(economy, &BasicTemplateGameManager::BannerAvailabilityHasChanged, bannerWatch_));
}

void MainMenuPanel::OnBannerAvailability(bool available) {
  // The handler removes itself on its first call. The step kept by SetupBanner remains in the list
  // and tries the removal once more at shutdown, so removing a handler that is no longer there
  // must be harmless.
  if (IdleTemplateGameManager* economy = GameManager()) economy->BannerAvailabilityHasChanged -= bannerWatch_;
  if (UiDataPanelIdleMainMenu* data = PanelData.get()) {
    if (auto* selector = data->bannerSelector.get()) selector->CurrentBooleanState(available);
  }
}

void MainMenuPanel::SetupSettings() {
  UiDataPanelIdleMainMenu& data = *PanelData;
  IdleTemplateGameManager& economy = *GameManager();
  // Haptic and Gdpr are set in each case, Sound only when the game supports it. The switches for
  // sound and haptics get their current values below either way.
  data.settingSelector->SetState(SettingsLayout::Haptic);
  if (economy.SupportsSound()) data.settingSelector->SetState(SettingsLayout::Sound);
  data.settingSelector->SetState(SettingsLayout::Gdpr);
  // The consent settings open from here once the consent flow offers them;
  // the menu closes either way.
  OnPressed(data.gdprButton.get(), [this] { SetCurrentMenuState(MenuState::None); });
  data.soundEnabledSelector->CurrentBooleanState(economy.SoundEnabled());
  data.hapticEnabledSelector->CurrentBooleanState(economy.HapticEnabled());
}

// Chooses menu entries from what the game actually has: an empty list or an unsupported menu adds
// no entry. A choice of worlds or zones needs at least two, so a game with one world has its world
// button built but no entry leading to it.
void MainMenuPanel::SetupMenuLayout() {
  UiDataPanelIdleMainMenu& data = *PanelData;
  IdleTemplateGameManager& economy = *GameManager();
  UiDataStorageNodeSelectorIdleMenu& layout = *data.topRightSelector;
  if (!economy.UpgradeButton1List().empty()) layout.SetState(MenuLayout::UpgradeMenu1);
  if (!economy.UpgradeButton2List().empty()) layout.SetState(MenuLayout::UpgradeMenu2);
  if (!economy.OrnamentList().empty()) layout.SetState(MenuLayout::Ornaments);
  if (economy.WorldCount() >= 2) layout.SetState(MenuLayout::Worlds);
  if (economy.SupportsGenericMenu1()) layout.SetState(MenuLayout::Generic1);
  if (economy.SupportsGenericMenu2()) layout.SetState(MenuLayout::Generic2);
  SetupManagerMenu(layout);
  // Zone buttons are built only when the menu will exist, unlike the world buttons, so
  // zoneButtonList can be empty even when the game has zones. When filled, its positions are the
  // zone numbers.
  if (economy.ZoneCount() >= 2 && economy.UseZonesMenu()) {
    for (std::int32_t zone = 0; zone < economy.ZoneCount(); ++zone) {
      zoneButtonList.push_back(SetupZoneButton(*data.zoneMenuList, zone));
    }
    layout.SetState(MenuLayout::Zones);
  }
}

void MainMenuPanel::SetupMenuButtons() {
  UiDataPanelIdleMainMenu& data = *PanelData;
  // These buttons do nothing but change the menu state; the close button is simply the one that
  // leads to None. A further button of this kind needs only a new row.
  const std::pair<ui::UiDataStorageNodeButton*, MenuState> plain[] = {
      {data.upgradeMenu1Button.get(), MenuState::UpgradeMenu1},
      {data.upgradeMenu2Button.get(), MenuState::UpgradeMenu2},
      {data.ornamentsMenuButton.get(), MenuState::Ornaments},
      {data.settingsButton.get(), MenuState::Settings},
      {data.closeMenuButton.get(), MenuState::None},
      {data.genericMenu1Button.get(), MenuState::Generic1},
      {data.genericMenu2Button.get(), MenuState::Generic2},
  };
  for (const auto& [button, state] : plain) {
    // Copied to a plain variable because C++17 does not let a lambda capture a structured binding.
    const MenuState target = state;
    OnPressed(button, [this, target] { SetCurrentMenuState(target); });
  }
  // Worlds and zones are kept out of the table because opening them takes two more steps: stopping
  // the menu button's bounce and bringing the buttons in the list up to date.
  OnPressed(data.worldsMenuButton.get(), [this] {
    SetCurrentMenuState(MenuState::Worlds);
    SetCancelWorldsButtonBounce(true);
    UpdateWorldButtons();
  });
  OnPressed(data.zonesMenuButton.get(), [this] {
    SetCurrentMenuState(MenuState::Zones);
    SetCancelZonesButtonBounce(true);
    UpdateZoneButtons();
  });
}

// Runs after the buttons and lists have been built, so the handlers can rely on them. The
// experience event is the exception: Setup subscribes it earlier, with the level bar.
void MainMenuPanel::SubscribeEconomy() {
  IdleTemplateGameManager& economy = *GameManager();
  using I = IdleTemplateGameManager;
  Keep(SubscribeTo(economy, &I::CurrencyHasChanged,
                   Guarded<double, double>([this](double previous, double current) { OnCurrencyChange(previous, current); })));
  Keep(SubscribeTo(economy, &I::UpgradeHasChangedLevel,
                   Guarded<IdleUpgrade, std::int32_t>(
                       [this](IdleUpgrade upgrade, std::int32_t level) { OnLevelChange(upgrade, level); })));
  Keep(SubscribeTo(economy, &I::PlayerHasLevelledUp,
                   Guarded<std::int32_t>([this](std::int32_t level) { OnLevelUp(level); })));
  Keep(SubscribeTo(economy, &I::OrnamentLevelHasChanged,
                   Guarded<const OrnamentKey&, std::int32_t>([this](const OrnamentKey& ornament, std::int32_t level) {
                     OnOrnamentLevelChange(ornament, level);
                   })));
  Keep(SubscribeTo(economy, &I::WorldHasChanged,
                   Guarded<std::int32_t, std::int32_t>(
                       [this](std::int32_t previous, std::int32_t world) { OnWorldChanged(previous, world); })));
  Keep(SubscribeTo(economy, &I::ZoneHasUnlocked, Guarded<std::int32_t>([this](std::int32_t zone) { OnZoneUnlocked(zone); })));
  Keep(SubscribeTo(economy, &I::ZoneHasChanged,
                   Guarded<std::int32_t, std::int32_t>(
                       [this](std::int32_t previous, std::int32_t zone) { OnZoneChanged(previous, zone); })));
  Keep(SubscribeTo(economy, &I::GameModifierHasChanged, Guarded<>([this] { OnGameModifierChanged(); })));
  Keep(SubscribeTo(economy, &I::ProductHasProcessed,
                   Guarded<std::int32_t, double, platform::Object*>(
                       [this](std::int32_t count, double value, platform::Object* reference) {
                         OnProcessProduct(count, value, reference);
                       })));
  // The offline and reward popups.
  SubscribePopups();
}

// ---- shutdown ------------------------------------------------------------------------------------

void MainMenuPanel::OnShutdown() {
  // From here on every handler that still runs finds the panel not live.
  shuttingDown_ = true;
  // Moved to a local list first, so the loop keeps its footing should a detach step reach back
  // into subscriptions_.
  std::vector<Subscription> subscriptions = std::move(subscriptions_);
  subscriptions_.clear();
  for (Subscription& subscription : subscriptions) {
    // Guarded one at a time: an exception from one step must not leave the remaining handlers
    // attached or stop the rest of the shutdown.
    try {
      subscription.detach();
    } catch (...) {
      // A detach of a node or manager already gone has nothing left to undo.
    }
  }
  // The popups and the cross-promotion keep handlers outside subscriptions_, so they are detached
  // separately.
  DetachAllPopups();
  ReleaseCrossPromotion();
  // Shutdown can also come to a panel that was never set up or whose set-up failed; there are no
  // effects to stop then.
  if (setUp_) StopEarnEffects();
  managerProgressCoroutine = platform::RoutineHandle();
  // Released after the steps above, so they still find the manager, and before the base class
  // finishes its own shutdown.
  gameManager.reset();
  ui::UiManager::Panel::OnShutdown();
}

// ---- the game's own menus ----------------------------------------------------------------------------

TV_TYPE(IdleTemplateGenericMenu, ui::UiPrefabInstance, "Tarvolin.Template")
TV_TYPE_END

void IdleTemplateGenericMenu::OnInitialise() {
  ui::UiPrefabInstance::OnInitialise();
  // Cleared before the lookup, so that if one of the returns below is taken the menu has no
  // manager, and not one from an earlier initialisation.
  gameManager_.reset();
  ui::UiManager* ui = Manager();
  if (ui == nullptr) return;
  // The manager is reachable only through this template's own initialiser. Under a different one
  // the cast gives null and the menu stays without a manager.
  auto* initialiser = dynamic_cast<IdleTemplateInitialiser*>(ui->initialiser());
  if (initialiser == nullptr) return;
  gameManager_ = platform::Ref<IdleTemplateGameManager>(initialiser->GameManager());
}

void IdleTemplateGenericMenu::Close() {
  // The menu does not close itself; it asks the manager to. Without a manager the call does
  // nothing.
  if (IdleTemplateGameManager* manager = GameManager()) manager->CloseGenericMenu();
}

}  // namespace tv::tmpl
