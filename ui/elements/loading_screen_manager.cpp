/*
 * Keeps one default screen and a pointer to the screen currently shown, and routes every switch
 * through Show. Initialise creates the default screen; its load callback shows it if asked. Hide
 * clears the current pointer only when the screen's hide transition has finished, so another
 * screen may have become current in the meantime.
 */
#include "ui/elements/loading_screen_manager.hpp"

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(LoadingScreenManager, framework::Manager, "Tarvolin.UI", TV_ABSTRACT)
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END

void LoadingScreenManager::OnRegister() {
  framework::Manager::OnRegister();
  // Replaces only the manager used for later loads; a screen already created keeps its own
  // reference.
  SetUiManager(AcquireUiManager());
}

void LoadingScreenManager::OnShutdown() { framework::Manager::OnShutdown(); }

void LoadingScreenManager::Initialise(bool displayWhenLoaded) {
  // The screen is stored as soon as Create returns, so this also refuses while the first load is
  // pending.
  if (defaultScreen_) throw InvalidOperationException("Loading screen is already loaded/loading");
  ValidateManager();
  platform::Ref<LoadingScreenManager> self(this);
  auto callbacks = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<LoadingScreen>>>(
      [self, displayWhenLoaded](const std::shared_ptr<LoadingScreen>& screen) {
        if (LoadingScreenManager* manager = self.get()) manager->OnDefaultScreenLoadComplete(screen, displayWhenLoaded);
      });
  // A load may complete inside Create, before this assignment; the callback therefore uses the
  // screen passed to it, not defaultScreen_.
  defaultScreen_ = LoadingScreen::Create<LoadingScreen>(*initialiser(), UiManager(), LoadingScreenSceneName(),
                                                        callbacks, nullptr);
}

void LoadingScreenManager::OnDefaultScreenLoadComplete(const std::shared_ptr<LoadingScreen>& loadingScreen,
                                                       bool displayWhenLoaded) {
  if (displayWhenLoaded) Show(loadingScreen, DisplayFlags::None, {});
}

void LoadingScreenManager::Show(const std::shared_ptr<LoadingScreen>& loadingScreen, DisplayFlags flags,
                                Callback onFullyVisible) {
  // Checked before the current screen is hidden, so a bad call changes nothing. Display before
  // Initialise ends here too, as the default screen is still null.
  if (!loadingScreen) throw ArgumentNullException("loadingScreen");
  // A current screen disposed meanwhile (hidden with DisposeWhenHidden) has nothing left to hide.
  if (currentScreen_ && currentScreen_->Ready()) currentScreen_->Hide({});
  // Set before Display so that listeners to its start notification already find this screen as
  // current.
  currentScreen_ = loadingScreen;
  loadingScreen->Display(flags, std::move(onFullyVisible));
}

void LoadingScreenManager::Display(DisplayFlags flags, Callback onFullyVisible) {
  Show(defaultScreen_, flags, std::move(onFullyVisible));
}

void LoadingScreenManager::Hide(Callback onFullyHidden) {
  // A current screen disposed meanwhile counts as none.
  if (!currentScreen_ || !currentScreen_->Ready()) {
    currentScreen_.reset();
    if (onFullyHidden) onFullyHidden(nullptr);
    return;
  }
  // Weak on both sides: the callback lives in the screen's own event.
  platform::Ref<LoadingScreenManager> self(this);
  // Used only for comparison and never dereferenced. If A is hiding and B is shown before A
  // finishes, A's callback finds B current and leaves it.
  const LoadingScreen* hiding = currentScreen_.get();
  currentScreen_->Hide(Callback([self, hiding, onFullyHidden](LoadingScreen* screen) {
    if (LoadingScreenManager* manager = self.get()) {
      if (manager->currentScreen_.get() == hiding) manager->currentScreen_.reset();
    }
    if (onFullyHidden) onFullyHidden(screen);
  }));
}

}  // namespace tv::ui
