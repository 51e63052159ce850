// The initialiser of the demo engine, which the main job plays before it boots
// the game: the framework's and the media layer's managers, the template's
// data and UI managers, and the demo panel opened with the scene's assets,
// its game side bound to it. Nothing else of the game starts here.
#pragma once

#include <memory>

#include "app/ui/demo_panel_game.hpp"
#include "framework/managers/manager_ref.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::app {

class DemoStartupInitialiser final : public media::MediaStartupInitialiser {
  TV_REFLECTABLE(DemoStartupInitialiser);

 public:
  static constexpr const char* kSceneName = "DemoStartup";
  static constexpr const char* kDemoPanel = "uiscene_demo";

  DemoStartupInitialiser() = default;

  // The UI manager; none before the acquisition cycle.
  tmpl::TemplateUiManager* uiManager() const { return uiManager_.get(); }
  // The demo panel once it is open.
  const std::shared_ptr<ui::UiManager::Panel>& DemoPanel() const { return demoPanel_; }
  // What the demo panel's presses did; unbound until the panel is open.
  const DemoPanelGame& DemoGame() const { return demoGame_; }

 protected:
  void OnInitialise() override;
  void OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) override;
  void OnShutdown() override;

 private:
  framework::ManagerRef<tmpl::TemplateUiManager> uiManager_;
  std::shared_ptr<ui::UiManager::Panel> demoPanel_;
  DemoPanelGame demoGame_;
};

}  // namespace tv::app
