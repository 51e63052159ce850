// A booted engine whose start scene acquires a UI manager, a data tree whose
// nodes belong to it, a screen-space canvas for widgets and a translation
// table, for the suites of the text and two-way widget populators.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/localisation/localisation_string.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::populators::testing {

class PopulatorsUiManager final : public UiManager {
  TV_REFLECTABLE(PopulatorsUiManager);

 public:
  PopulatorsUiManager() = default;
};

class PopulatorsInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(PopulatorsInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

// Keys found in the table translate; others come back unchanged.
class TableConverter final : public framework::ILocalisationConverter {
 public:
  std::map<std::string, std::string> table;
  std::string language = "en";
  std::string Language() override { return language; }
  std::string LanguageCode() override { return language; }
  std::string ConvertLocalisationText(const std::string& key) override;
};

class PopulatorsFixture : public platform::testing::EngineFixture {
 protected:
  PopulatorsFixture();
  // The tree shuts down while its UI manager still lives.
  void TearDown() override;

  // Boots into "Start", runs the acquisition cycle and makes the canvas;
  // the UI manager translates through `converter`.
  void Start();
  UiManager& Ui() const;

  // A node of the tree; once the tree is initialised, initialised at once too.
  template <class T>
  platform::AssetRef<T> Node(const std::string& identifier) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = identifier;
    node->set_name(identifier);
    tree->FileNode(node);
    if (tree->Manager() != nullptr) node->OnInitialise(nullptr);
    return node;
  }
  // OnInitialise on every node, as the UI manager does for a loaded panel.
  void InitialiseTree() { tree->Initialise(&Ui()); }

  // A widget on its own object under the canvas.
  template <class T>
  T& Widget(const std::string& name, platform::Vector2 size = {400, 100}) {
    platform::SceneObject* o = platform::SceneObject::Create(name, canvas->transform());
    o->AddComponent<platform::RectTransform>()->set_sizeDelta(size);
    return *o->AddComponent<T>();
  }

  // ---- for the animation, template and list suites --------------------------------
  // A node of the tree, with the tree initialised.
  template <class T>
  platform::AssetRef<T> Ready(const std::string& identifier) {
    auto node = Node<T>(identifier);
    if (tree->Manager() == nullptr) InitialiseTree();
    return node;
  }
  // An object template: outside every scene, with a rect transform.
  static std::shared_ptr<platform::SceneObject> Template(const std::string& name);
  // An object with a rect transform under `parent` (in a scene or a template).
  static platform::SceneObject& Child(platform::SceneObject& parent, const std::string& name);
  // An animation controller with these parameters (at their defaults) and states.
  static platform::AssetRef<platform::AnimatorController> Controller(
      std::vector<platform::AnimatorControllerParameter> parameters,
      std::vector<platform::AnimatorControllerState> states = {});

  platform::AssetRef<UiDataStorageAsset> tree = UiDataStorageAsset::Create();
  platform::Canvas* canvas = nullptr;
  TableConverter converter;
  platform::AssetRef<platform::Font> font;
  platform::AssetRef<platform::RichTextFont> richFont;
};

}  // namespace tv::ui::populators::testing
