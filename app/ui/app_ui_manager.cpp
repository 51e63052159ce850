#include "app/ui/app_ui_manager.hpp"

#include "framework/execution/default_asynchronous_operation.hpp"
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
        if (AppUiManager* ui = self.get()) ui->demoPanel_ = panel;
      });
  // The error says why (its own log line); the job runs on without the panel.
  operation->failedAction += [](const std::shared_ptr<framework::IError>& error) {
    if (error) error->Log();
  };
  Load<Panel>(kDemoPanel, operation, parentHandle);
}

}  // namespace tv::app
