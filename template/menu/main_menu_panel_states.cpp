/*
 * Turns the menu-state selector into the single owner of popup lifetimes. Popups record press
 * handlers and release steps in one shared list, tagged with the state they belong to. Each time a
 * state set is signalled, the entries of other states are taken off that list and undone. Every
 * removal path ends in the same detach step, which unhooks the button and runs the release. The
 * bounce flags sit apart from this, in the preference store.
 */
#include <algorithm>
#include <utility>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;

// ---- menu state ----------------------------------------------------------------------------------

IdleTemplateGameManager::MenuState MainMenuPanel::CurrentMenuState() const {
  UiDataPanelIdleMainMenu* data = PanelData.get();
  UiDataStorageNodeSelectorIdleMenuState* selector = data ? data->menuStateSelector.get() : nullptr;
  return selector ? selector->CurrentState() : MenuState::None;
}

void MainMenuPanel::SetCurrentMenuState(MenuState state) {
  // Release steps may try to set a state; once shutdown has begun, such a set is dropped here.
  if (shuttingDown_) return;
  UiDataPanelIdleMainMenu* data = PanelData.get();
  if (UiDataStorageNodeSelectorIdleMenuState* selector = data ? data->menuStateSelector.get() : nullptr) {
    selector->CurrentState(state);
  }
}

void MainMenuPanel::CloseGeneric() {
  const MenuState state = CurrentMenuState();
  if (state == MenuState::Generic1 || state == MenuState::Generic2) SetCurrentMenuState(MenuState::None);
}

// ---- stored flags --------------------------------------------------------------------------------

bool MainMenuPanel::CancelWorldsButtonBounce() const {
  return framework::PreferenceStoreHelper::GetBoolean(GameManagerMainMenuPanelWorldBounceKey, false);
}

void MainMenuPanel::SetCancelWorldsButtonBounce(bool value) {
  if (shuttingDown_) return;
  framework::PreferenceStoreHelper::SetBoolean(GameManagerMainMenuPanelWorldBounceKey, value);
}

bool MainMenuPanel::CancelZonesButtonBounce() const {
  return framework::PreferenceStoreHelper::GetBoolean(GameManagerMainMenuPanelZoneBounceKey, false);
}

void MainMenuPanel::SetCancelZonesButtonBounce(bool value) {
  if (shuttingDown_) return;
  framework::PreferenceStoreHelper::SetBoolean(GameManagerMainMenuPanelZoneBounceKey, value);
}

std::int32_t MainMenuPanel::ActiveWorld() const {
  IdleTemplateGameManager* economy = GameManager();
  return economy ? economy->World() : 0;
}

std::int32_t MainMenuPanel::ActiveZone() const {
  IdleTemplateGameManager* economy = GameManager();
  return economy ? economy->Zone() : 0;
}

// ---- popups ----------------------------------------------------------------------------------------

void MainMenuPanel::AttachPopupPress(MenuState popup, ui::UiDataStorageNodeButton* button, PopupKey key,
                                     std::function<void()> handler) {
  // A missing button returns before the replacement below, so a handler already held under this
  // key stays attached.
  if (button == nullptr || !Live()) return;
  DetachPopupHandler(popup, key);
  PopupHandler entry;
  entry.popup = popup;
  entry.key = key;
  entry.button = platform::Ref<ui::UiDataStorageNodeButton>(button);
  // The entry keeps the same delegate that the event receives, because removal later matches on
  // its identity. The wrapper also makes a press do nothing once the panel is no longer live.
  entry.press = Guarded<>(std::move(handler));
  button->pressedAction += entry.press;
  popupHandlers_.push_back(std::move(entry));
}

void MainMenuPanel::AttachPopupRelease(MenuState popup, PopupKey key, std::function<void()> release) {
  // Unlike a press handler, a release step is not simply dropped here: it runs at once, so what
  // the caller has already acquired is still undone.
  if (!Live()) {
    // A popup that opens while the panel goes has nothing to hold on to.
    if (release) release();
    return;
  }
  // Press handlers and release steps share one key space per popup. An old release step under this
  // key runs before the new one is stored.
  DetachPopupHandler(popup, key);
  PopupHandler entry;
  entry.popup = popup;
  entry.key = key;
  entry.release = std::move(release);
  popupHandlers_.push_back(std::move(entry));
}

void MainMenuPanel::Detach(PopupHandler& handler) {
  if (ui::UiDataStorageNodeButton* button = handler.button.get()) button->pressedAction -= handler.press;
  handler.button.reset();
  // Moving the step out before calling it means it runs at most once, even if it leads back here.
  // A moved-from function has no guaranteed value, hence the explicit null.
  if (std::function<void()> release = std::move(handler.release)) {
    handler.release = nullptr;
    release();
  }
}

bool MainMenuPanel::DetachPopupHandler(MenuState popup, PopupKey key) {
  const auto found = std::find_if(popupHandlers_.begin(), popupHandlers_.end(),
                                  [&](const PopupHandler& h) { return h.popup == popup && h.key == key; });
  if (found == popupHandlers_.end()) return false;
  // Moved out and erased before detaching, since the release step may add or remove entries and
  // invalidate the iterator.
  PopupHandler handler = std::move(*found);
  popupHandlers_.erase(found);
  Detach(handler);
  return true;
}

void MainMenuPanel::DetachPopup(MenuState popup) {
  std::vector<PopupHandler> leaving;
  for (auto it = popupHandlers_.begin(); it != popupHandlers_.end();) {
    if (it->popup == popup) {
      leaving.push_back(std::move(*it));
      it = popupHandlers_.erase(it);
    } else {
      ++it;
    }
  }
  for (PopupHandler& handler : leaving) Detach(handler);
}

std::size_t MainMenuPanel::PopupHandlerCount(MenuState popup) const {
  return static_cast<std::size_t>(std::count_if(popupHandlers_.begin(), popupHandlers_.end(),
                                                [popup](const PopupHandler& h) { return h.popup == popup; }));
}

void MainMenuPanel::OnMenuStateSet() {
  const MenuState current = CurrentMenuState();
  // Taken out first: a release step may set the state again.
  std::vector<PopupHandler> leaving;
  for (auto it = popupHandlers_.begin(); it != popupHandlers_.end();) {
    // Setting the current state again keeps its handlers. With entries for Generic1, Settings and
    // Generic1, a set of Settings removes the first and third, in that order.
    if (it->popup != current) {
      leaving.push_back(std::move(*it));
      it = popupHandlers_.erase(it);
    } else {
      ++it;
    }
  }
  for (PopupHandler& handler : leaving) Detach(handler);
}

void MainMenuPanel::DetachAllPopups() {
  std::vector<PopupHandler> leaving = std::move(popupHandlers_);
  popupHandlers_.clear();
  for (PopupHandler& handler : leaving) {
    // Each entry has its own try, so one failing release step does not leave the later handlers
    // attached.
    try {
      Detach(handler);
    } catch (...) {
      // Shutting down: a release step that fails has nothing left to release.
    }
  }
}

}  // namespace tv::tmpl
