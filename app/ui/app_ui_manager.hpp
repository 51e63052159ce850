// The main job's own UI manager until the game's template brings its own: it
// loads the default assets and opens the demo panel with the start-up scene's
// assets, with the panel's game side bound to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/demo_panel_game.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::app {

class AppUiManager final : public ui::UiManager {
  TV_REFLECTABLE(AppUiManager);

 public:
  static constexpr const char* kDemoPanel = "uiscene_demo";

  AppUiManager() = default;

  void OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) override;
  void OnShutdown() override;

  // The demo panel once it is open.
  const std::shared_ptr<ui::UiManager::Panel>& DemoPanel() const { return demoPanel_; }
  // What the demo panel's presses did; unbound until the panel is open.
  const DemoPanelGame& DemoGame() const { return demoGame_; }

 private:
  std::shared_ptr<ui::UiManager::Panel> demoPanel_;
  DemoPanelGame demoGame_;
};

}  // namespace tv::app
