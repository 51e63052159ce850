// A loading screen: a persistent UI panel that covers the game while scenes
// change. It loads hidden (its canvas node disabled), shows by playing the
// panel's main transition forwards and hides by playing it backwards; the
// panel's animate node and its authored animation decide how long that takes.
// The fully shown and fully hidden moments reach one-shot callbacks and the
// notification bus.
//
//   auto screen = LoadingScreen::Create<LoadingScreen>(initialiser, ui, "uiscene_loading", callbacks, nullptr);
//   ... once Ready():
//   screen->Display(LoadingScreen::DisplayFlags::None, LoadingScreen::Callback(this, &Game::Covered));
//   screen->Hide({});
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/handle.hpp"
#include "framework/managers/initialiser_interface.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/services/base_notification_object.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::framework {
class IAssetHandle;
}

namespace tv::ui {

class UiDataStorageNodeAnimate;
class UiDataStorageNodeCanvas;
class UiDataStorageNodeText;

// The loading screen panel's data: the transition that shows and hides it,
// the canvas it enables while shown, and a tip text for the panel's own use.
class UiDataPanelLoadingScreen : public UiDataStorageNodePanel {
  TV_REFLECTABLE(UiDataPanelLoadingScreen);

 public:
  UiDataPanelLoadingScreen() = default;

  platform::Ref<UiDataStorageNodeAnimate> mainLoadingTransition;
  platform::Ref<UiDataStorageNodeCanvas> canvas;
  platform::Ref<UiDataStorageNodeText> tipText;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class LoadingScreen : public framework::BaseNotificationObject<> {
  TV_REFLECTABLE(LoadingScreen);

 public:
  enum class DisplayFlags : int {
    None = 0,
    // Shown at once, without the forward transition.
    Instant = 1,
    // Disposed once fully hidden.
    DisposeWhenHidden = 2,
  };
  TV_NESTED_ENUM(DisplayFlags, None, Instant, DisposeWhenHidden)

  // Takes the screen (none only where a manager has no screen to hand over).
  using Callback = platform::Delegate<void(LoadingScreen*)>;
  using Callbacks = framework::IAsynchronousOperation<std::shared_ptr<LoadingScreen>>;

  static inline const std::string logCategory = "LoadingScreen/LoadingScreen";

  // A new TScreen set up at once; its panel arrives later, when `callbacks`
  // hears of the screen (callbacks may be none); a screen dropped or disposed
  // before then closes the panel when it comes. ArgumentNullException for no
  // UI manager.
  template <class TScreen>
  static std::shared_ptr<TScreen> Create(framework::IInitialiser& initialiser, UiManager* uiManager,
                                         const std::string& screenName, std::shared_ptr<Callbacks> callbacks,
                                         const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
    static_assert(std::is_base_of_v<LoadingScreen, TScreen>, "Create makes loading screens");
    std::shared_ptr<TScreen> created = FrameworkDataObject::CreateOwned<TScreen>();
    static_cast<LoadingScreen&>(*created).Setup(initialiser, uiManager, screenName, std::move(callbacks),
                                                parentHandle);
    return created;
  }

  ~LoadingScreen() override;

  // The panel has loaded (and the screen is not disposed).
  bool Ready() const { return panel_ != nullptr; }
  const std::shared_ptr<UiManager::Panel>& panel() const { return panel_; }
  UiDataPanelLoadingScreen* panelData() const { return panelData_.get(); }
  UiManager* uiManager() const { return uiManager_.get(); }
  DisplayFlags displayFlags() const { return displayFlags_; }
  // Whether a panel load is still pending.
  bool Loading() const { return panelLoadHandle_ != nullptr; }

  // One-shot: emptied each time it is raised.
  platform::Event<LoadingScreen*> fullyVisibleEvent;
  platform::Event<LoadingScreen*> fullyHiddenEvent;

  // Shows the canvas and plays the transition forwards (with Instant, sets it
  // to its end: the callback and the fully-visible notification then wait
  // until the transition next plays to its end). InvalidOperationException
  // before the panel has loaded or when its data lacks the transition or the
  // canvas; nothing changes then.
  virtual void Display(DisplayFlags flags, Callback onFullyVisible);
  // Plays the transition backwards; the same failure as Display.
  virtual void Hide(Callback onFullyHidden);
  // Cancels a pending load, closes the panel when one loaded (a screen whose
  // panel never came has nothing to close), then the notification object's
  // disposal.
  void Dispose() override;

 protected:
  // Made through Create (the owned allocation constructs with the data object's access).
  friend class framework::FrameworkDataObject;
  LoadingScreen() = default;

  using BaseNotificationObject<>::Setup;
  virtual void Setup(framework::IInitialiser& initialiser, UiManager* manager, const std::string& screenName,
                     std::shared_ptr<Callbacks> callbacks,
                     const std::shared_ptr<framework::IAssetHandle>& parentHandle);
  virtual void OnMainPanelLoaded(const std::shared_ptr<UiManager::Panel>& loadingPanel);

 private:
  void TransitionInComplete();
  void TransitionOutComplete();
  void Subscribe(UiDataStorageNodeAnimate& transition);
  void Unsubscribe();
  // The transition and the canvas, or InvalidOperationException.
  UiDataPanelLoadingScreen& UsablePanelData() const;
  // Empties the event, then runs what it held: a callback added while they
  // run waits for the next raise.
  static void RaiseOnce(platform::Event<LoadingScreen*>& event, LoadingScreen* screen);

  platform::Ref<UiManager> uiManager_;
  DisplayFlags displayFlags_ = DisplayFlags::None;
  std::shared_ptr<UiManager::Panel> panel_;
  platform::Ref<UiDataPanelLoadingScreen> panelData_;
  std::shared_ptr<framework::IAssetHandle> panelLoadHandle_;
  // The transition the screen listens to (undone on that one).
  platform::Ref<UiDataStorageNodeAnimate> subscribed_;
  // A load that still completes after Dispose closes its panel again.
  bool disposed_ = false;
};

constexpr LoadingScreen::DisplayFlags operator|(LoadingScreen::DisplayFlags a, LoadingScreen::DisplayFlags b) {
  return LoadingScreen::DisplayFlags(int(a) | int(b));
}
constexpr bool HasFlag(LoadingScreen::DisplayFlags set, LoadingScreen::DisplayFlags flag) {
  return (int(set) & int(flag)) == int(flag) && int(flag) != 0;
}

// A loading screen starts to show.
class NotificationLoadingScreenStart : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationLoadingScreenStart);

 public:
  explicit NotificationLoadingScreenStart(LoadingScreen* screen) : loadingScreen(screen) {}
  LoadingScreen* loadingScreen;
};

class NotificationOnLoadingScreenFullyVisible : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationOnLoadingScreenFullyVisible);

 public:
  explicit NotificationOnLoadingScreenFullyVisible(LoadingScreen* screen) : loadingScreen(screen) {}
  LoadingScreen* loadingScreen;
};

class NotificationOnLoadingScreenFullyHidden : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationOnLoadingScreenFullyHidden);

 public:
  explicit NotificationOnLoadingScreenFullyHidden(LoadingScreen* screen) : loadingScreen(screen) {}
  LoadingScreen* loadingScreen;
};

}  // namespace tv::ui
