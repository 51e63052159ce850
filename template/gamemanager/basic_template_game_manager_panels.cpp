/*
 * Drives two UI panels by writing into data-storage nodes: a busy panel with a dimmed or opaque
 * background and a message, and an overlay panel with two banners and a banner background. Setters
 * fetch the panel data, then the node they need, and skip the write when either is null. The busy
 * panel also mirrors its state in members, so that state is kept while no nodes exist. The overlay
 * copies its owner's banner state in Setup, follows later changes through an event and must leave
 * that event in OnShutdown.
 */
#include <utility>

#include "template/gamemanager/basic_template_game_manager.hpp"
#include "template/ui/template_panel_data.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::tmpl {

// ---- busy panel ----

BasicTemplateGameManager::BusyPanel::BusyPanel(ui::UiManager::SceneRef scene, ui::UiDataStorage* data,
                                               std::vector<ui::UiDataStorage*> secondaryData)
    : ui::UiManager::Panel(std::move(scene), data, std::move(secondaryData)) {}

UiDataPanelBusy* BasicTemplateGameManager::BusyPanel::PanelData() const { return GetPanelData<UiDataPanelBusy>(); }

// Starts the panel hidden over a half-transparent background; hiding also drops any text left in
// the message node.
void BasicTemplateGameManager::BusyPanel::Setup() {
  SetSolid(false);
  SetVisible(false);
}

// The member is set before the null check, so the wanted state is kept even when there is no data
// to show it in.
void BasicTemplateGameManager::BusyPanel::SetVisible(bool visible) {
  visible_ = visible;
  UiDataPanelBusy* data = PanelData();
  if (data == nullptr) return;
  // The node stores the opposite sense, hence the negation.
  if (ui::UiDataStorageNodeCanvas* canvas = data->rootCanvas.get()) canvas->disabled.SetValue(!visible);
  // Hiding forgets the message, so the next showing doesn't open with old text. Showing leaves it
  // alone: SetMessage may come before or after SetVisible(true), but a message set before
  // SetVisible(false) is lost.
  if (!visible) {
    message_.clear();
    if (ui::UiDataStorageNodeText* text = data->messageText.get()) text->text.Unset();
  }
}

bool BasicTemplateGameManager::BusyPanel::Solid() const {
  UiDataPanelBusy* data = PanelData();
  ui::UiDataStorageNodeImage* background = data ? data->backgroundImage.get() : nullptr;
  // The node's colour decides when it is assigned, even if something other than SetSolid wrote it;
  // the remembered flag is only the fallback.
  if (background == nullptr || !background->colour.Assigned()) return solid_;
  // Exact comparison works because SetSolid writes 1.0 or 0.5, both exact as floats. An alpha of
  // 0.99 counts as not solid.
  return background->colour.Value().a == 1.0f;
}

void BasicTemplateGameManager::BusyPanel::SetSolid(bool solid) {
  solid_ = solid;
  UiDataPanelBusy* data = PanelData();
  if (data == nullptr) return;
  if (ui::UiDataStorageNodeImage* background = data->backgroundImage.get()) {
    // Black at alpha 1 hides the scene behind; at 0.5 it only darkens it.
    background->colour.SetValue(platform::Color(0.0f, 0.0f, 0.0f, solid ? 1.0f : 0.5f));
  }
}

void BasicTemplateGameManager::BusyPanel::SetMessage(const std::string& message) {
  message_ = message;
  UiDataPanelBusy* data = PanelData();
  if (data == nullptr) return;
  if (ui::UiDataStorageNodeText* text = data->messageText.get()) text->text.SetValue(message);
}

// ---- overlay panel ----

BasicTemplateGameManager::OverlayPanel::OverlayPanel(ui::UiManager::SceneRef scene, ui::UiDataStorage* data,
                                                     std::vector<ui::UiDataStorage*> secondaryData)
    : ui::UiManager::Panel(std::move(scene), data, std::move(secondaryData)) {}

BasicTemplateGameManager::OverlayPanel::~OverlayPanel() = default;

UiDataPanelOverlay* BasicTemplateGameManager::OverlayPanel::PanelData() const {
  return GetPanelData<UiDataPanelOverlay>();
}

// A null owner leaves the nodes untouched and nothing subscribed. The current banner state is
// copied first because the event reports changes, not the state at the time of subscribing.
void BasicTemplateGameManager::OverlayPanel::Setup(BasicTemplateGameManager* owner) {
  owner_ = owner;
  if (owner == nullptr) return;
  SetBannerVisible(owner->BannerVisible());
  SetDebugBannerVisible(owner->ShowDebugAdverts());
  SetBannerBackgroundVisible(false);
  // Kept in a member because OnShutdown has to remove this same delegate; the lambda captures the
  // panel, so it must not outlive it in the owner's event.
  visibilityHandler_ = platform::Delegate<void(bool)>(this, [this](bool visible) { SetBannerVisible(visible); });
  owner->BannerVisibilityHasChanged += visibilityHandler_;
}

void BasicTemplateGameManager::OverlayPanel::OnShutdown() {
  // Unsubscribes while the panel is still whole, before the base shutdown. The owner is null if
  // Setup got none, and after the reset below a repeated call skips this step.
  if (BasicTemplateGameManager* owner = owner_.get()) owner->BannerVisibilityHasChanged -= visibilityHandler_;
  owner_.reset();
  ui::UiManager::Panel::OnShutdown();
}

void BasicTemplateGameManager::OverlayPanel::SetBannerVisible(bool visible) {
  UiDataPanelOverlay* data = PanelData();
  if (data == nullptr) return;
  if (ui::UiDataStorageNodeEnable* banner = data->bannerEnable.get()) banner->enabledSelf.SetValue(visible);
}

bool BasicTemplateGameManager::OverlayPanel::BannerVisible() const {
  UiDataPanelOverlay* data = PanelData();
  ui::UiDataStorageNodeEnable* banner = data ? data->bannerEnable.get() : nullptr;
  // An unassigned node reads as hidden, and Assigned is tested before Value is asked for.
  return banner != nullptr && banner->enabledSelf.Assigned() && banner->enabledSelf.Value();
}

void BasicTemplateGameManager::OverlayPanel::SetBannerBackgroundVisible(bool visible) {
  UiDataPanelOverlay* data = PanelData();
  if (data == nullptr) return;
  if (ui::UiDataStorageNodeImage* image = data->bannerBackgroundImage.get()) image->disabled.SetValue(!visible);
}

void BasicTemplateGameManager::OverlayPanel::SetBannerBackgroundColour(const platform::Color& colour) {
  UiDataPanelOverlay* data = PanelData();
  if (data == nullptr) return;
  if (ui::UiDataStorageNodeImage* image = data->bannerBackgroundImage.get()) image->colour.SetValue(colour);
}

void BasicTemplateGameManager::OverlayPanel::ResetBannerBackgroundColour() {
  UiDataPanelOverlay* data = PanelData();
  if (data == nullptr) return;
  // Withdraws the colour instead of writing a default one, so this panel no longer dictates it.
  if (ui::UiDataStorageNodeImage* image = data->bannerBackgroundImage.get()) image->colour.Unset();
}

// Setup sets this once from the owner; no event follows it, so later changes have to come through
// this call.
void BasicTemplateGameManager::OverlayPanel::SetDebugBannerVisible(bool visible) {
  UiDataPanelOverlay* data = PanelData();
  if (data == nullptr) return;
  if (ui::UiDataStorageNodeEnable* banner = data->debugBannerEnable.get()) banner->enabledSelf.SetValue(visible);
}

bool BasicTemplateGameManager::OverlayPanel::DebugBannerVisible() const {
  UiDataPanelOverlay* data = PanelData();
  ui::UiDataStorageNodeEnable* banner = data ? data->debugBannerEnable.get() : nullptr;
  return banner != nullptr && banner->enabledSelf.Assigned() && banner->enabledSelf.Value();
}

}  // namespace tv::tmpl
