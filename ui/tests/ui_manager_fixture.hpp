// The UI manager suites' engine: a scene "Start" whose initialiser acquires the
// framework's managers and a small concrete UI manager, a persistent folder of
// the test's own, and panel scenes written from a few options.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::testing {

class TestUiManager final : public UiManager {
  TV_REFLECTABLE(TestUiManager);

 public:
  TestUiManager() = default;
  // One acquisition cycle's end, as a later cycle would bring it.
  void Deactivate() { OnDeactivate(); }
};

// A node that writes its hooks to the suite's journal.
class JournalNode : public UiDataStorageNode {
  TV_REFLECTABLE(JournalNode);

 public:
  JournalNode() = default;
  static std::vector<std::string>* journal;
  void OnInitialise(UiDataStorageNode* original) override;
  void OnShutdown() override;
};

class TestPanelData : public UiDataStorageNodePanel {
  TV_REFLECTABLE(TestPanelData);

 public:
  TestPanelData() = default;
};

class UiTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(UiTestInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

// What a panel scene holds; the defaults make a complete one.
struct PanelScene {
  std::string name = "uiscene_test";
  std::string primary = "ui/data/test_primary";
  std::vector<std::string> secondary;
  bool panelOnRoot = true;
  bool withDataStorage = true;
  bool withEventSystem = true;
  bool withSecondaryList = true;
  // Occluder image rectangles (screen pixels, lower left corner and size).
  std::vector<platform::Rect> occluders;
  std::string canvasMode = "ScreenSpaceOverlay";
};

class UiManagerFixture : public platform::testing::EngineFixture {
 protected:
  UiManagerFixture();
  ~UiManagerFixture() override;

  // Boots into "Start" and runs the acquisition cycle.
  void Start();
  TestUiManager& ui() const;

  // A tree file with these nodes: JournalNode entries "<id>" and panel data "panel:<id>".
  void AddTree(const std::string& path, const std::vector<std::string>& nodes, bool persistent = false);
  void AddPanelScene(const PanelScene& scene);

  // Loads the panel and runs until the operation hears back; the panel, or
  // none when it failed, was cancelled or threw.
  std::shared_ptr<UiManager::Panel> Open(const std::string& name, bool persist = false);

  std::vector<std::string> journal;
  std::filesystem::path scratch;
};

}  // namespace tv::ui::testing
