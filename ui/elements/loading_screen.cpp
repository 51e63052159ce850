/*
 * Drives a loading panel from load to disposal. Setup starts the load and wires its outcome to the
 * caller's callbacks; completion stores the panel, subscribes to its transition and disables its
 * canvas. Display and Hide then only enable the canvas, queue a callback and start the animation,
 * and the transition's end and start events do the rest: they run the queued callbacks, send the
 * notification and, after hiding, disable the canvas or dispose the screen. Dispose can come at
 * any point, so a load that completes late closes its own panel.
 */
#include "ui/elements/loading_screen.hpp"

#include <utility>

#include "framework/assets/asset_manager.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/step_routine.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui {

// These three node references also appear in RemapReferences and ForEachNodeReference below; a new
// one has to be added in all three places.
TV_TYPE(UiDataPanelLoadingScreen, UiDataStorageNodePanel, "Tarvolin.UI")
  TV_FIELD(mainLoadingTransition)
  TV_FIELD(canvas)
  TV_FIELD(tipText)
TV_TYPE_END

TV_TYPE(LoadingScreen, framework::BaseNotificationObject<void>, "Tarvolin.UI")
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END

TV_TYPE(NotificationLoadingScreenStart, framework::BaseNotification, "Tarvolin.UI")
TV_TYPE_END
TV_TYPE(NotificationOnLoadingScreenFullyVisible, framework::BaseNotification, "Tarvolin.UI")
TV_TYPE_END
TV_TYPE(NotificationOnLoadingScreenFullyHidden, framework::BaseNotification, "Tarvolin.UI")
TV_TYPE_END

// ---- panel data ---------------------------------------------------------------------

void UiDataPanelLoadingScreen::RemapReferences(ReferenceMap& referenceMap) {
  // The base handles the inherited references first. A field left out here would keep the
  // reference it held before the remap.
  UiDataStorageNodePanel::RemapReferences(referenceMap);
  referenceMap.TryRemap(mainLoadingTransition);
  referenceMap.TryRemap(canvas);
  referenceMap.TryRemap(tipText);
}

// Unset references are visited too, so `visit` must accept a null node. The names passed match the
// registered field names.
void UiDataPanelLoadingScreen::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNodePanel::ForEachNodeReference(visit);
  visit(mainLoadingTransition.get(), "mainLoadingTransition");
  visit(canvas.get(), "canvas");
  visit(tipText.get(), "tipText");
}

// ---- loading screen -----------------------------------------------------------------

namespace {

// Both parameters are taken by value because the routine outlives the call that starts it. The
// shared pointer keeps the panel alive over the frame, and the manager is looked up only
// afterwards, since it may be gone by then.
platform::StepRoutine CloseNextFrame(platform::Ref<UiManager> manager, std::shared_ptr<UiManager::Panel> panel) {
  co_yield platform::NextFrame{};
  if (UiManager* ui = manager.get()) ui->Close(panel);
}

}  // namespace

// The delegates on the transition were made from this object's bare pointer, so they must be
// removed before it goes.
LoadingScreen::~LoadingScreen() { Unsubscribe(); }

void LoadingScreen::Setup(framework::IInitialiser& initialiser, UiManager* manager, const std::string& screenName,
                          std::shared_ptr<Callbacks> callbacks,
                          const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  if (manager == nullptr) throw ArgumentNullException("manager");
  // The load keeps no screen alive: a screen dropped before its panel came
  // closes the panel instead of leaving a persistent scene behind.
  std::weak_ptr<FrameworkDataObject> weak = weak_from_this();
  platform::Ref<UiManager> ui(manager);
  using PanelRef = std::shared_ptr<UiManager::Panel>;
  // May run inside the Load call below or much later, so it captures no bare `this` and looks up
  // both the screen and the manager again when it runs.
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<PanelRef>>(
      [weak, ui, callbacks](const PanelRef& loaded) {
        auto screen = std::static_pointer_cast<LoadingScreen>(weak.lock());
        // Covers a screen that nobody holds any more and one still held but already disposed.
        if (!screen || screen->disposed_) {
          // The UI manager is still completing this load: the panel closes a frame later.
          if (UiManager* owner = ui.get()) owner->StartRoutine(CloseNextFrame(ui, loaded));
          return;
        }
        // The order matters to the caller: by the time OnComplete runs, the panel is stored and
        // the handle dropped, so Ready() is true and Loading() false. OnComplete also runs when
        // the panel lacks its transition or canvas; Display then throws.
        screen->OnMainPanelLoaded(loaded);
        screen->panelLoadHandle_.reset();
        if (callbacks) callbacks->OnComplete(screen);
      });
  // This and the next two handlers capture only the callbacks, so these outcomes reach the caller
  // even if the screen has been dropped.
  operation->cancelAction += [callbacks] {
    if (callbacks) callbacks->OnCancel();
  };
  operation->exceptionAction += [callbacks](std::exception_ptr exception) {
    if (callbacks) callbacks->OnException(exception);
  };
  operation->failedAction += [callbacks](const std::shared_ptr<framework::IError>& error) {
    if (callbacks) callbacks->OnFailed(error);
  };

  // Everything up to the Load call must come first: a load that completes within it already uses
  // the screen's name and state.
  BaseNotificationObject<>::Setup(initialiser);
  uiManager_ = ui;
  set_name(screenName);
  std::shared_ptr<framework::IAssetHandle> handle =
      manager->Load<UiManager::Panel>(screenName, operation, parentHandle, nullptr, true, true);
  // A load that completed before returning has nothing left to cancel.
  if (!panel_) panelLoadHandle_ = std::move(handle);
}

void LoadingScreen::OnMainPanelLoaded(const std::shared_ptr<UiManager::Panel>& loadingPanel) {
  panel_ = loadingPanel;
  // Each missing link becomes null (no panel, data of another type, an unset node), so one test
  // below catches them all.
  UiDataPanelLoadingScreen* data = loadingPanel ? loadingPanel->GetPanelData<UiDataPanelLoadingScreen>() : nullptr;
  panelData_ = platform::Ref<UiDataPanelLoadingScreen>(data);
  UiDataStorageNodeAnimate* transition = data ? data->mainLoadingTransition.get() : nullptr;
  UiDataStorageNodeCanvas* canvas = data ? data->canvas.get() : nullptr;
  if (transition == nullptr || canvas == nullptr) {
    // Kept open so that Dispose closes it; Display and Hide refuse.
    platform::Logger::Get().Log(platform::LogType::Error, logCategory,
                                "The loading screen panel '" + name() +
                                    "' has no UiDataPanelLoadingScreen with a main loading transition and a canvas");
    return;
  }
  // Subscribing comes only after the check, so an unusable panel never has listeners to undo.
  Subscribe(*transition);
  canvas->disabled.SetValue(true);
}

// Callers run this before changing anything, which is why a refused Display or Hide leaves flags
// and callbacks as they were. It also refuses after Dispose, which clears the panel. The tip text
// is not required.
UiDataPanelLoadingScreen& LoadingScreen::UsablePanelData() const {
  UiDataPanelLoadingScreen* data = panelData_.get();
  if (!panel_ || data == nullptr || !data->mainLoadingTransition || !data->canvas) {
    throw InvalidOperationException("The loading screen '" + name() + "' is not ready: its panel has not loaded");
  }
  return *data;
}

void LoadingScreen::Display(DisplayFlags flags, Callback onFullyVisible) {
  UiDataPanelLoadingScreen& data = UsablePanelData();
  // The latest Display decides what happens after hiding: DisposeWhenHidden followed by a Display
  // with None leaves the screen alive.
  displayFlags_ = flags;
  // Callbacks add up: two Displays before the transition ends run both callbacks at that end.
  fullyVisibleEvent += onFullyVisible;
  data.canvas->disabled.SetValue(false);
  Trigger(NotificationLoadingScreenStart(this));
  // Setting the end directly raises no reached-end event: an instant display
  // reports fully visible only when the transition next plays to its end.
  data.mainLoadingTransition->AnimateState(HasFlag(flags, DisplayFlags::Instant) ? UiDataStorageNodeAnimate::State::End
                                                                                : UiDataStorageNodeAnimate::State::Forward);
}

void LoadingScreen::Hide(Callback onFullyHidden) {
  UiDataPanelLoadingScreen& data = UsablePanelData();
  // The canvas stays enabled while the transition plays backwards; TransitionOutComplete disables
  // it.
  fullyHiddenEvent += onFullyHidden;
  data.mainLoadingTransition->AnimateState(UiDataStorageNodeAnimate::State::Backward);
}

void LoadingScreen::RaiseOnce(platform::Event<LoadingScreen*>& event, LoadingScreen* screen) {
  // The list is held separately from the event, so it survives the Clear below. If listener A adds
  // B while running, B lands in the emptied event and is not called in this loop.
  std::shared_ptr<const platform::Event<LoadingScreen*>::List> listeners = event.InvocationList();
  if (!listeners) return;
  event.Clear();
  for (const auto& listener : *listeners) listener(screen);
}

void LoadingScreen::TransitionInComplete() {
  // A callback may drop the last reference: the screen stays to the end of this.
  std::shared_ptr<FrameworkDataObject> keep = weak_from_this().lock();
  RaiseOnce(fullyVisibleEvent, this);
  Trigger(NotificationOnLoadingScreenFullyVisible(this));
}

void LoadingScreen::TransitionOutComplete() {
  std::shared_ptr<FrameworkDataObject> keep = weak_from_this().lock();
  // Callbacks and notification come before the clean-up, so listeners still find the panel in
  // place.
  RaiseOnce(fullyHiddenEvent, this);
  Trigger(NotificationOnLoadingScreenFullyHidden(this));
  // Flags are tested by bit: Instant | DisposeWhenHidden is 3, and 3 & 2 is 2, so the screen is
  // disposed.
  if (HasFlag(displayFlags_, DisplayFlags::DisposeWhenHidden)) {
    Dispose();
  } else if (UiDataPanelLoadingScreen* data = panelData_.get()) {
    // The data is looked up again because a callback above may have disposed the screen.
    if (UiDataStorageNodeCanvas* canvas = data->canvas.get()) canvas->disabled.SetValue(true);
  }
}

void LoadingScreen::Subscribe(UiDataStorageNodeAnimate& transition) {
  // Keeps a repeated call from registering the handlers twice.
  Unsubscribe();
  transition.reachedEndOfPlaybackEvent += platform::Delegate<void()>(this, &LoadingScreen::TransitionInComplete);
  transition.reachedStartOfPlaybackEvent += platform::Delegate<void()>(this, &LoadingScreen::TransitionOutComplete);
  subscribed_ = platform::Ref<UiDataStorageNodeAnimate>(&transition);
}

void LoadingScreen::Unsubscribe() {
  // Null when nothing was subscribed or the transition no longer exists; there is nothing to
  // remove then. Removal relies on a delegate rebuilt from the same object and method comparing
  // equal to the one added.
  if (UiDataStorageNodeAnimate* transition = subscribed_.get()) {
    transition->reachedEndOfPlaybackEvent -= platform::Delegate<void()>(this, &LoadingScreen::TransitionInComplete);
    transition->reachedStartOfPlaybackEvent -= platform::Delegate<void()>(this, &LoadingScreen::TransitionOutComplete);
  }
  subscribed_.reset();
}

void LoadingScreen::Dispose() {
  // Set before Cancel so that a completion arriving from here on closes its panel instead of
  // adopting it.
  disposed_ = true;
  // Moved out first, so code reached through Cancel no longer sees a pending load.
  if (std::shared_ptr<framework::IAssetHandle> handle = std::move(panelLoadHandle_)) handle->Cancel();
  panelLoadHandle_.reset();
  // Detached before the panel closes, so closing it cannot run the transition handlers.
  Unsubscribe();
  // A screen whose panel never loaded has nothing to close.
  if (std::shared_ptr<UiManager::Panel> loaded = std::move(panel_)) {
    if (UiManager* manager = uiManager_.get()) manager->Close(loaded);
  }
  panel_.reset();
  panelData_.reset();
  BaseNotificationObject<>::Dispose();
}

}  // namespace tv::ui
