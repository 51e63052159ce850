#include "app/ui/demo_startup_initialiser.hpp"

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/data/template_data_manager.hpp"

namespace tv::app {

TV_TYPE(DemoStartupInitialiser, media::MediaStartupInitialiser, "Tarvolin")
TV_TYPE_END

void DemoStartupInitialiser::OnInitialise() {
  MediaStartupInitialiser::OnInitialise();
  tmpl::TemplateDataManager& data = AcquireManager<tmpl::TemplateDataManager>();
  uiManager_ = &AcquireManager<tmpl::TemplateUiManager>();
  uiManager_->SetDataMananger(&data);
}

void DemoStartupInitialiser::OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  MediaStartupInitialiser::OnLoadSceneAssets(parentHandle);
  if (demoPanel_ || !uiManager_) return;
  platform::Ref<DemoStartupInitialiser> self(this);
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<ui::UiManager::Panel>>>(
      [self](const std::shared_ptr<ui::UiManager::Panel>& panel) {
        DemoStartupInitialiser* initialiser = self.get();
        if (initialiser == nullptr || !panel) return;
        initialiser->demoPanel_ = panel;
        // A tree without the nodes leaves the panel as authored, and says which one is missing.
        if (!initialiser->demoGame_.Bind(*panel)) {
          platform::Logger::Get().Log(platform::LogType::Error,
                                      framework::DebugLogging::GetLogCategory(*initialiser),
                                      "The demo panel has no node \"" + initialiser->demoGame_.missing() + "\"",
                                      initialiser);
        }
      });
  // The error says why (its own log line); the demo runs on without the panel.
  operation->failedAction += [](const std::shared_ptr<framework::IError>& error) {
    if (error) error->Log();
  };
  uiManager_->Load<ui::UiManager::Panel>(kDemoPanel, operation, parentHandle);
}

void DemoStartupInitialiser::OnShutdown() {
  // The panel's tree goes with the managers; its button keeps no handler of ours.
  demoGame_.Unbind();
  demoPanel_.reset();
  MediaStartupInitialiser::OnShutdown();
}

}  // namespace tv::app
