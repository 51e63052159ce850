#include "app/ui/app_ui_manager.hpp"

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

TV_TYPE(AppUiManager, ui::UiManager, "Tarvolin")
TV_TYPE_END

void AppUiManager::OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  ui::UiManager::OnLoadSceneAssets(parentHandle);
  if (!Ready()) LoadDefaultAssets();
  if (demoPanel_) return;
  platform::Ref<AppUiManager> self(this);
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<Panel>>>(
      [self](const std::shared_ptr<Panel>& panel) {
        AppUiManager* ui = self.get();
        if (ui == nullptr || !panel) return;
        ui->demoPanel_ = panel;
        // A tree without the nodes leaves the panel as authored, and says which one is missing.
        if (!ui->demoGame_.Bind(*panel)) {
          platform::Logger::Get().Log(platform::LogType::Error, framework::DebugLogging::GetLogCategory(*ui),
                                      "The demo panel has no node \"" + ui->demoGame_.missing() + "\"", ui);
        }
      });
  // The error says why (its own log line); the job runs on without the panel.
  operation->failedAction += [](const std::shared_ptr<framework::IError>& error) {
    if (error) error->Log();
  };
  Load<Panel>(kDemoPanel, operation, parentHandle);
}

void AppUiManager::OnShutdown() {
  // The panel's tree is shut down with the manager; its button keeps no handler of ours.
  demoGame_.Unbind();
  ui::UiManager::OnShutdown();
}

}  // namespace tv::app
