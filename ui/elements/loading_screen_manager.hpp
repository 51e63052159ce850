// The manager of a game's loading screens: it owns the default screen, loaded
// from the panel scene its subclass names through the UI manager its subclass
// gives, and switches between screens (showing one starts hiding the one
// shown before). Abstract: a game that wants a loading screen derives it.
//
//   class GameLoadingScreenManager : public LoadingScreenManager {
//     std::string LoadingScreenSceneName() const override { return "uiscene_loading"; }
//     tv::ui::UiManager* AcquireUiManager() override { return &initialiser()->GetManager<GameUiManager>(); }
//   };
//   loading.Initialise(false);                 // once
//   loading.Display(LoadingScreen::DisplayFlags::None, {});
//   loading.Hide(LoadingScreen::Callback(this, &Game::Uncovered));
#pragma once

#include <memory>
#include <string>

#include "framework/managers/manager.hpp"
#include "platform/engine/object.hpp"
#include "ui/elements/loading_screen.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

class LoadingScreenManager : public framework::Manager {
  TV_REFLECTABLE(LoadingScreenManager);

 public:
  using DisplayFlags = LoadingScreen::DisplayFlags;
  using Callback = LoadingScreen::Callback;

  static inline const std::string logCategory = "LoadingScreen/LoadingScreenManager";

  // The default screen exists and its panel has loaded.
  bool Ready() const { return defaultScreen_ && defaultScreen_->Ready(); }
  const std::shared_ptr<LoadingScreen>& defaultScreen() const { return defaultScreen_; }
  // The screen shown or showing; none once it has hidden through Hide.
  const std::shared_ptr<LoadingScreen>& currentScreen() const { return currentScreen_; }
  // The UI manager the screens load through (set at every registration).
  tv::ui::UiManager* UiManager() const { return uiManager_.get(); }

  // Creates the default screen, shown once loaded when `displayWhenLoaded`.
  // InvalidOperationException "Loading screen is already loaded/loading" when
  // it exists.
  virtual void Initialise(bool displayWhenLoaded);
  // Starts hiding the current screen (without a callback; a disposed one is
  // skipped), makes this one current and displays it.
  virtual void Show(const std::shared_ptr<LoadingScreen>& loadingScreen, DisplayFlags flags, Callback onFullyVisible);
  // Shows the default screen.
  virtual void Display(DisplayFlags flags, Callback onFullyVisible);
  // Hides the current screen; once it is fully hidden it stops being current
  // (if it still is) and the callback hears of it. With no current screen, or
  // one disposed meanwhile, the callback hears of none at once.
  virtual void Hide(Callback onFullyHidden);

 protected:
  LoadingScreenManager() = default;

  // The panel scene of the default screen.
  virtual std::string LoadingScreenSceneName() const = 0;
  virtual tv::ui::UiManager* AcquireUiManager() = 0;
  void SetUiManager(tv::ui::UiManager* manager) { uiManager_ = platform::Ref<tv::ui::UiManager>(manager); }

  void OnRegister() override;
  void OnShutdown() override;
  // Shows the loaded default screen, without flags or callback, when asked to.
  virtual void OnDefaultScreenLoadComplete(const std::shared_ptr<LoadingScreen>& loadingScreen,
                                           bool displayWhenLoaded);

 private:
  platform::Ref<tv::ui::UiManager> uiManager_;
  std::shared_ptr<LoadingScreen> defaultScreen_;
  std::shared_ptr<LoadingScreen> currentScreen_;
};

}  // namespace tv::ui
