// A booted engine whose start scene's initialiser acquires the UI manager, for
// suites whose nodes need one (translations, language changes, sounds).
#pragma once

#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::testing {

class UiNodesTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(UiNodesTestInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

class UiNodesFixture : public platform::testing::EngineFixture {
 protected:
  UiNodesFixture();
  // Boots into "Start" and runs the acquisition cycle.
  void Start();
  UiManager& Ui() const;
};

}  // namespace tv::ui::testing
