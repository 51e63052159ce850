// A booted engine whose start scene's initialiser acquires the UI manager, for
// suites whose nodes need one (translations, language changes, sounds).
#pragma once

#include "framework/startup/scene_initialiser.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::testing {

class UiNodesTestInitialiser : public framework::SceneInitialiser {
  TV_REFLECTABLE(UiNodesTestInitialiser);

 protected:
  void OnInitialise() override;
};

class UiNodesFixture : public platform::testing::EngineFixture {
 protected:
  UiNodesFixture();
  // Boots into "Start" and runs the acquisition cycle.
  void Start();
  UiManager& Ui() const;
};

}  // namespace tv::ui::testing
