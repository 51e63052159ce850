// The idle game's main menu: one UI panel ("uiscene_idle") holding the
// heads-up display, the upgrade, ornament, world and zone menus, the settings,
// the reward popups and the game's own menus. The panel never touches
// widgets: it writes the nodes of its panel data (UiDataPanelIdleMainMenu),
// adds handlers to the press events of its button nodes and calls the
// economy's operations.
//
// Which menu or popup shows is one value, the menu state, held by
// PanelData->menuStateSelector; exactly one state is current. There is no
// queue: every entry sets the state at once and the latest wins.
//
//   panel->SetCurrentMenuState(MenuState::Settings);   // the settings menu
//   panel->CloseGeneric();                              // only in Generic1 / Generic2
//
// Popups attach their press handlers when they open (AttachPopupPress) and
// lose them whenever the state leaves them, by whatever path it leaves: the
// panel watches every state set of the selector. OnShutdown releases every
// subscription and handler; a press or an economy event that arrives while
// the panel is shutting down, or after, changes nothing.
//
// Every node field the panel and its menus read is checked when Setup starts:
// a missing one fails the set-up with a message naming it (see
// RequiredNodeFields), so a broken scene shows at load, not at the first
// press. The bank section's panel data is optional; when present, its fields
// are checked the same way.
//
// The definitions are split: main_menu_panel.cpp (construction, set-up,
// shutdown, the node check), main_menu_panel_states.cpp (menu states,
// popups, bounce flags), the rewarded-video offers, boost marks and the
// cross-promotion slot in main_menu_offers.*, and the menu buttons, currency
// counter and earn effect in main_menu_buttons.*, main_menu_currency.* and
// earn_effect.*. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/cache/cache_url.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/av/video_clip.hpp"
#include "platform/engine/step_routine.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/ui/template_panel_data.hpp"
#include "ui/elements/ui_prefab_instance.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

namespace main_menu {
class PopupChange;
}  // namespace main_menu

class IdleTemplateGameManager::MainMenuPanel : public ui::UiManager::Panel {
 public:
  // The menu buttons (main_menu_buttons.hpp): Button<> is the base of every
  // menu button over one cloned list cell, Button<TUpgrade> adds what it buys
  // or selects.
  template <class TUpgrade = void>
  class Button;
  class IdleUpgradeButton;
  class OrnamentButton;
  class WorldButton;
  class ZoneButton;
  // One flight of the earn effect (earn_effect.hpp).
  class EarnEffect;

  using PopupKey = const void*;

  // Seconds per whole bar of the manager progress fill.
  static constexpr float ManagerProgressFillTime = 5.0f;
  static constexpr const char* MainMenuPanelKey = "MainMenu";
  static constexpr const char* WorldBounceKey = "WorldBounce";
  static constexpr const char* ZoneBounceKey = "ZoneBounce";
  static constexpr const char* GameManagerMainMenuPanelKeyPrefix = "IdleGameManager_MainMenu";
  static constexpr const char* GameManagerMainMenuPanelWorldBounceKey = "IdleGameManager_MainMenu_WorldBounce";
  static constexpr const char* GameManagerMainMenuPanelZoneBounceKey = "IdleGameManager_MainMenu_ZoneBounce";
  static const std::string LogCategory;

  // Made by the UI manager's loader; finds the panel data (primary) and the
  // bank section's (secondary), each looked up without an identifier.
  MainMenuPanel(ui::UiManager::SceneRef uiScene, ui::UiDataStorage* uiData,
                std::vector<ui::UiDataStorage*> secondaryDataList);
  ~MainMenuPanel() override;

  platform::Ref<UiDataPanelIdleMainMenu> PanelData;
  // None: the panel has no bank section.
  platform::Ref<UiDataPanelIdleMainMenuExperiment> ExperimentPanelData;
  // Raised when the cross-promotion video is withdrawn.
  platform::Event<> CrossPromotionHasAborted;

  // ---- set-up and life ------------------------------------------------------------------------
  // Binds the panel to the economy (once). InvalidOperationException naming
  // the field when a node the menus need is missing, before anything is
  // subscribed; a second call is an InvalidOperationException too.
  void Setup(IdleTemplateGameManager* idleGameManager);
  // The node fields of the panel data that must be assigned, as "field" or
  // "menu.field" for the reward popups' records.
  static const std::vector<std::string_view>& RequiredNodeFields();
  static const std::vector<std::string_view>& RequiredExperimentNodeFields();
  // Throws InvalidOperationException "The main menu's panel data has no node
  // for <field>" for the first missing field (or "... has no
  // UiDataPanelIdleMainMenu" without the data itself).
  static void CheckPanelData(const UiDataPanelIdleMainMenu* data, const UiDataPanelIdleMainMenuExperiment* experiment);

  // The economy, while it is alive and the panel is set up.
  IdleTemplateGameManager* GameManager() const { return gameManager.get(); }
  // Set up and not shutting down: handlers run only while this holds.
  bool Live() const { return setUp_ && !shuttingDown_; }
  bool ShuttingDown() const { return shuttingDown_; }

  // Detaches everything Setup and the open popups attached, then the base
  // shutdown (delayed actions, data).
  void OnShutdown() override;

  // ---- menu state and navigation (main_menu_panel_states.cpp) -------------------------------
  // The state of the menu-state selector; None when the data has none.
  MenuState CurrentMenuState() const;
  // Sets the selector's state (a state set is signalled even when unchanged).
  void SetCurrentMenuState(MenuState state);
  // None, but only from Generic1 or Generic2.
  void CloseGeneric();

  // The stored flags (default false; written at once).
  bool CancelWorldsButtonBounce() const;
  void SetCancelWorldsButtonBounce(bool value);
  bool CancelZonesButtonBounce() const;
  void SetCancelZonesButtonBounce(bool value);

  // The economy's current world and zone (0 without an economy).
  std::int32_t ActiveWorld() const;
  std::int32_t ActiveZone() const;

  // ---- popups -------------------------------------------------------------------------------
  // Adds `handler` to the button's pressedAction on behalf of the popup shown
  // in `popup`, under `key`: a handler already attached under the same popup
  // and key is replaced, so no handler is ever attached twice. It stays until
  // the state leaves `popup` (any set of another state), the popup detaches
  // it, or the panel shuts down. Nothing for a missing button.
  void AttachPopupPress(MenuState popup, ui::UiDataStorageNodeButton* button, PopupKey key,
                        std::function<void()> handler);
  // Runs `release` at the same moments instead (an availability subscription
  // of the popup, say); the same replacement rule by key.
  void AttachPopupRelease(MenuState popup, PopupKey key, std::function<void()> release);
  // Detaches one handler (a one-shot that has run); false when there was none.
  bool DetachPopupHandler(MenuState popup, PopupKey key);
  // Detaches everything of the popup.
  void DetachPopup(MenuState popup);
  // Handlers the popup holds now.
  std::size_t PopupHandlerCount(MenuState popup) const;

  // ---- rewarded-video offers, boost marks and cross-promotion (main_menu_offers.cpp) ------------
  // The offer slots follow the opportunity manager's events and hold no state
  // of their own beyond the nodes. A missing opportunity, and a reward of any
  // type but Random, change nothing; so does the Speed boost for the marks.
  class CrossPromotion;
  using BoostType = MetaDataStorageIdleBoostOpportunity::Type;
  // Seconds left of a random-reward offer below which its button starts to
  // hide while it stays pressable.
  static constexpr float RandomAdvertHideTime = 2.0f;

  void OnOpportunityOffer(const MetaDataStorageIdleOpportunity* opportunity);
  void OnOpportunityOfferRevoked(const MetaDataStorageIdleOpportunity* opportunity);
  void OnOpportunityOfferActivated(const MetaDataStorageIdleOpportunity* opportunity);
  void OnOpportunityComplete(const MetaDataStorageIdleOpportunity* opportunity);
  // `progress` the offer's elapsed fraction, `remaining` its seconds left.
  void OnOpportunityProgress(const MetaDataStorageIdleOpportunity* opportunity, float progress, float remaining);

  // Each accepts its offer; the slot closes only when the rewarded video started.
  void OnMultiplierOpportunityPressed();
  void OnBoostOpportunityPressed();
  void OnRewardOpportunityPressed();

  void ShowMultiplierOffer(const MetaDataStorageIdleMultiplierOpportunity& opportunity);
  void ShowBoostOffer(const MetaDataStorageIdleBoostOpportunity& boostOpportunity);
  void ShowRandomRewardOffer(const MetaDataStorageIdleRewardOpportunity& rewardOpportunity);
  // The running multiplier's slot, countdown and factor.
  void ShowMultiplierTimer();
  // The random-reward button's selector and its press together.
  void EnableRandomAdvert(bool enabled);

  // The economy's BoostHasStarted / BoostHasEnded: the Income and XP marks.
  void OnBoost(BoostType type);
  void OnBoostEnded(BoostType type);

  // Assigns the video (a clip, else the cached download) to the video node;
  // once it is ready the slot opens, and once fully open the impression
  // counts. ArgumentException "Clip or clipUrl must be provided" without a
  // live clip or a cache address that can be played or downloaded (nothing
  // changes then); while one is assigned, nothing.
  void ShowCrossPromotion(const platform::AssetRef<platform::VideoClip>& clip, const framework::CacheUrl& cacheUrl,
                          const std::string& url, std::function<void()> impressionAction,
                          std::function<void()> clickAction);
  void ShowCrossPromotion(const framework::CacheUrl& cacheUrl, const std::string& url,
                          std::function<void()> impressionAction, std::function<void()> clickAction);
  void ShowCrossPromotion(const platform::AssetRef<platform::VideoClip>& clip, const std::string& url,
                          std::function<void()> impressionAction, std::function<void()> clickAction);
  // Withdraws it: raises CrossPromotionHasAborted when anything listens to
  // it, else contracts the slot (which then clears the video node).
  void HideCrossPromotion();
  // The cross-promotion slot's `expanded`.
  bool CrossPromotionExpanded() const;
  void CrossPromotionExpanded(bool value);
  // The video node holds a clip or a cache address.
  bool CrossPromotionAssigned() const;
  // Opens a promoted link (a server's text) in the system browser, as one
  // argument and only for the schemes a link button may open; false, with a
  // warning, for any other.
  static bool OpenCrossPromotionLink(const std::string& url);

  // ---- reward popups, bank, unlocks and manager menu (main_menu_popups.cpp) ---------------------
  // Each popup shows an amount, waits for one press (after a rewarded video,
  // when chosen, a second page), plays its collect effect with input blocked,
  // credits through the economy's deferred change and closes. A change a popup
  // holds is released at most once, whichever of its presses arrive.
  using RewardType = MetaDataStorageIdleRewardOpportunity::Type;

  // The economy's OfflineHasEnded: in the manager menu the reward is credited
  // at once; otherwise the offline popup opens.
  void OnOnline(std::int32_t duration, const DeferredCurrencyChangePtr& reward);
  // The manager menu with its figures; its bar fills once the state's
  // transition completes.
  void ShowManager();
  // The manager bar from `minimum` to `maximum` over ManagerProgressFillTime
  // per whole bar, on the game manager; a running fill stops first.
  void UpdateManagerProgress(float minimum, float maximum);
  // The level-up popup; ignored while no level-up is available.
  void OnLevelUpPressed();
  // The economy's RewardHasTriggered: the reward popup, unless the amount is
  // not above the float epsilon.
  void OnReward(RewardType type, const DeferredCurrencyChangePtr& change);
  // The bank popup (bankButton).
  void OnBankPressed();
  // Triggers the particles, then runs `action` after the delay's seconds with input blocked.
  void DisplayEffect(ui::UiDataStorageNodeParticlePrefab* particles, ui::UiDataStorageNodeFloatValue* delay,
                     std::function<void()> action);
  // The unlock announcement when the economy offers one now; false otherwise.
  bool ShowUnlocks();

  // ---- menu buttons, level bar, counter and earn effect ------------------------------------------
  // Bodies in main_menu_buttons.cpp, main_menu_currency.cpp and earn_effect.cpp.
  template <class TButton, class TUpgrade>
  std::shared_ptr<TButton> SetupButton(ui::UiDataStorageNodeList& list, const TUpgrade& upgrade, const std::string& id,
                                       ui::UiDataStorageNodeSpriteValue* sprite);
  std::shared_ptr<IdleUpgradeButton> SetupIdleUpgradeButton(ui::UiDataStorageNodeList& list, IdleUpgrade upgrade);
  std::shared_ptr<OrnamentButton> SetupOrnamentButton(ui::UiDataStorageNodeList& list, const OrnamentKey& ornament);
  std::shared_ptr<WorldButton> SetupWorldButton(ui::UiDataStorageNodeList& list, std::int32_t world);
  std::shared_ptr<ZoneButton> SetupZoneButton(ui::UiDataStorageNodeList& list, std::int32_t zone);

  void UpdateUpgradeButtons();
  void UpdateOrnamentButtons();
  void UpdateWorldButtons();
  void UpdateZoneButtons();
  void UpdateUnlockableButtons();
  void UpdateUpgradeMenuButtons();
  void UpdateButtons();
  void UpdateLevelUp();
  void UpdateProductValue();
  void UpdateCurrencyPrefix(std::int32_t world);
  void UpdateNextWorld(std::int32_t level);
  void ResetCurrency(double currency);
  void BounceCurrency();

  void OnCurrencyChange(double previous, double current);
  void OnPlayerGainedXp(std::int32_t previous, std::int32_t current);
  void OnLevelChange(IdleUpgrade upgrade, std::int32_t level);
  void OnLevelUp(std::int32_t level);
  void OnOrnamentLevelChange(const OrnamentKey& ornament, std::int32_t level);
  void OnWorldChanged(std::int32_t previous, std::int32_t world);
  void OnZoneUnlocked(std::int32_t zone);
  void OnZoneChanged(std::int32_t previous, std::int32_t zone);
  void OnGameModifierChanged();
  void OnProcessProduct(std::int32_t count, double value, platform::Object* referenceObject);

  void TriggerEarnEffect(platform::Vector3 screenPosition);
  // Every earn effect in flight stops (shutdown).
  void StopEarnEffects();

  // ---- what the menus hold ----------------------------------------------------------------------
  platform::Ref<IdleTemplateGameManager> gameManager;
  std::vector<std::shared_ptr<EarnEffect>> earnEffectList;
  platform::RoutineHandle managerProgressCoroutine;
  std::map<IdleUpgrade, std::shared_ptr<IdleUpgradeButton>> upgradeButtonMap;
  std::map<OrnamentKey, std::shared_ptr<OrnamentButton>> ornamentButtonMap;
  std::vector<std::shared_ptr<WorldButton>> worldButtonList;
  std::vector<std::shared_ptr<ZoneButton>> zoneButtonList;

 private:
  // One handler a popup holds: a press handler on a button, or a release step.
  struct PopupHandler {
    MenuState popup{};
    PopupKey key = nullptr;
    platform::Ref<ui::UiDataStorageNodeButton> button;
    platform::Delegate<void()> press;
    std::function<void()> release;
  };
  // One subscription Setup made, with the step that undoes it.
  struct Subscription {
    std::function<void()> detach;
  };

  // Set-up steps.
  void SetupBanner();
  void SetupSettings();
  void SetupMenuLayout();
  void SetupMenuButtons();
  void SubscribeEconomy();

  // A press handler on a node of the panel data that runs only while Live.
  void OnPressed(ui::UiDataStorageNodeButton* button, std::function<void()> action);
  // A delegate keyed to this panel that runs `action` only while Live.
  template <class... Args, class F>
  platform::Delegate<void(Args...)> Guarded(F action);
  // Keeps the detach step of a subscription for OnShutdown.
  void Keep(std::function<void()> detach);

  // Popup machinery.
  void OnMenuStateSet();
  void Detach(PopupHandler& handler);
  void DetachAllPopups();

  void OnBannerAvailability(bool available);

  bool setUp_ = false;
  bool shuttingDown_ = false;
  std::vector<Subscription> subscriptions_;
  std::vector<PopupHandler> popupHandlers_;
  platform::Delegate<void()> menuStateWatch_;
  platform::Delegate<void(bool)> bannerWatch_;

  // ---- reward popups, bank and manager menu (main_menu_popups.cpp) ----
  // Set-up steps: the bank section, the level-up button, the manager's
  // layout flag, button and state, and the economy's popup events.
  void SetupBank();
  void SetupLevelUpButton();
  void SetupManagerMenu(UiDataStorageNodeSelectorIdleMenu& layout);
  void SetupManagerState();
  void SubscribePopups();
  void WriteManagerValues();
  void OnBankCurrencyChanged(double previous, double current);
  // `action` at the menu-state selector's next completed transition, once,
  // held by `popup` under `key` (gone when the state leaves it first).
  void OnNextMenuStateComplete(MenuState popup, PopupKey key, std::function<void()> action);
  // The button's pressEnabled follows the economy's availability event while `popup` shows.
  void FollowAvailability(MenuState popup, PopupKey key, platform::Event<bool> IdleTemplateGameManager::*event,
                          ui::UiDataStorageNodeButton* button, bool available);
  // The offline popup's page after its video, with the change the video left.
  void ShowOfflineSecondPage(const DeferredCurrencyChangePtr& final);
  // The bank's collect, both paths: the credit (once), then the bank's bounce.
  void ReleaseBank(main_menu::PopupChange& reward);

  // ---- offers and cross-promotion (main_menu_offers.cpp) ----
  // Set-up steps: the offer buttons, a running multiplier's timer, and the
  // opportunity manager's and the boosts' events.
  void SetupOfferButtons();
  void SetupMultiplierTimer();
  void SubscribeOffers();
  // The opportunity manager while the economy is alive (none otherwise).
  IdleTemplateOpportunityManager* Opportunities() const;
  ui::UiDataStorageNodeAnimate* BoostMark(BoostType type) const;
  // Detaches every handler of the cross-promotion, shown or leaving (shutdown).
  void ReleaseCrossPromotion();
  // The latest cross-promotion; an earlier one still contracting is retired
  // when a new one is assigned.
  std::shared_ptr<CrossPromotion> crossPromotion_;
};

// The base of the game's own menus, placed in the states Generic1 and
// Generic2: it finds the game manager when spawned and closes through it.
class IdleTemplateGenericMenu : public ui::UiPrefabInstance {
  TV_REFLECTABLE(IdleTemplateGenericMenu);

 public:
  IdleTemplateGenericMenu() = default;

  // The initialiser's idle game manager once initialised (none without one).
  IdleTemplateGameManager* GameManager() const { return gameManager_.get(); }
  void SetGameManager(IdleTemplateGameManager* manager) { gameManager_ = platform::Ref<IdleTemplateGameManager>(manager); }

  // The game manager's CloseGenericMenu: closes only while Generic1 or Generic2 shows.
  void Close();

 protected:
  void OnInitialise() override;

 private:
  platform::Ref<IdleTemplateGameManager> gameManager_;
};

template <class... Args, class F>
platform::Delegate<void(Args...)> IdleTemplateGameManager::MainMenuPanel::Guarded(F action) {
  std::weak_ptr<ui::UiManager::Panel> self = weak_from_this();
  // Each delegate is its own identity, so removing it never takes another's.
  return platform::Delegate<void(Args...)>([self, this, action = std::move(action)](Args... args) {
    const std::shared_ptr<ui::UiManager::Panel> alive = self.lock();
    if (!alive || !Live()) return;
    action(args...);
  });
}

}  // namespace tv::tmpl
