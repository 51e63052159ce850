// The template suites' engine: a scene "Start" whose initialiser acquires the
// framework's managers, then the template's data and UI managers (linked as
// the template's start-up links them), localisation tables and panel scenes
// written from a few options, and the device's language and region.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl::testing {

class TemplateTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(TemplateTestInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

// One text row of a table: its row kind, key and (language, translation) pairs.
struct TextRow {
  std::string kind = "LocalisationTemplate";
  std::string key;
  std::vector<std::pair<std::string, std::string>> texts;
};

class TemplateFixture : public platform::testing::EngineFixture {
 protected:
  TemplateFixture();
  ~TemplateFixture() override;

  // The device's language and region for the next Start.
  void Device(const std::string& language, const std::string& country);
  // Boots into "Start" and runs the acquisition cycle.
  void Start();

  TemplateDataManager& Data() const;
  TemplateUiManager& Ui() const;

  // Writes "localisation/<name>.asset.json" with these language rows
  // (code, name) and text rows.
  void AddTable(const std::string& name, const std::vector<std::pair<std::string, std::string>>& languages,
                const std::vector<TextRow>& rows);
  void AddTemplateTable(const std::vector<std::pair<std::string, std::string>>& languages,
                        const std::vector<TextRow>& rows) {
    AddTable("data_template_localisation", languages, rows);
  }
  void AddGameTable(const std::vector<TextRow>& rows) { AddTable("data_game_localisation", {}, rows); }

  // A panel scene "<name>" whose primary tree is `tree` (a UI data tree path).
  void AddPanelScene(const std::string& name, const std::string& tree);
  // A tree of JournalNode-free plain nodes: one UiDataStorageNodeEnable per identifier.
  void AddTree(const std::string& path, const std::vector<std::string>& identifiers);

  std::filesystem::path scratch;

  // ---- for the menu widget suites (random-reward button, bounce, badge, tab view) ----
  // The widget tree shuts down while its UI manager still lives.
  void TearDown() override;
  // After Start(): a screen-space canvas for widgets, made on first use.
  platform::Canvas& WidgetCanvas();
  // A node of a tree the UI manager has initialised, as a loaded panel's nodes are.
  template <class T>
  platform::AssetRef<T> WidgetNode(const std::string& identifier) {
    // Made with the first node: an engine restart before it would take it away.
    if (!widgetTree) widgetTree = ui::UiDataStorageAsset::Create();
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = identifier;
    node->set_name(identifier);
    widgetTree->FileNode(node);
    if (widgetTree->Manager() == nullptr) {
      widgetTree->Initialise(&Ui());
    } else {
      node->OnInitialise(nullptr);
    }
    return node;
  }
  // An object with a rectangle of `size` under `parent` (the widget canvas when none).
  platform::RectTransform& WidgetRect(const std::string& name, platform::Vector2 size,
                                      platform::Transform* parent = nullptr);
  platform::AssetRef<ui::UiDataStorageAsset> widgetTree;
  platform::Canvas* widgetCanvas = nullptr;
};

}  // namespace tv::tmpl::testing
