/*
 * Brings up a small engine for the populator suites and builds the scene objects they work on. The
 * constructor registers the test types and files, and Start then boots the scene, runs the
 * initialiser that acquires the managers, and connects the translation table. Fonts and the canvas
 * come last because they need the running engine. TearDown takes the data tree down before the
 * engine.
 */
#include "ui/populators/tests/text_populators_fixture.hpp"

#include <memory>

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::ui::populators::testing {

TV_TYPE(PopulatorsUiManager, UiManager, "Tarvolin.UI.Tests")
TV_TYPE_END
TV_TYPE(PopulatorsInitialiser, framework::SceneInitialiser, "Tarvolin.UI.Tests")
TV_TYPE_END

namespace {
// 1000 units per em: at size 10 a letter is 5 wide, a space 2.5.
constexpr const char* kRoundFont = R"({
  "kind": "font", "family": "Round", "style": "Book",
  "unitsPerEm": 1000, "ascent": 800, "descent": -200, "lineGap": 0, "fallbackAdvance": 500,
  "glyphs": [[32, 250]] })";
}  // namespace

// The save-game manager is kept in a member because saveGameManager() dereferences it, so it must
// be acquired before anyone asks for it.
void PopulatorsInitialiser::OnInitialise() {
  framework::SceneInitialiser::OnInitialise();
  saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
  AcquireManager<framework::FileManager>();
  AcquireManager<framework::CacheManager>();
  AcquireManager<PopulatorsUiManager>();
}

// A miss returns the key, so a localised node can hold plain text such as "first text" and show it
// unchanged.
std::string TableConverter::ConvertLocalisationText(const std::string& key) {
  auto it = table.find(key);
  return it == table.end() ? key : it->second;
}

// Types and files must be in place before Start boots from them.
PopulatorsFixture::PopulatorsFixture() {
  platform::TypeRegistry::Instance().Add<PopulatorsUiManager>();
  platform::TypeRegistry::Instance().Add<PopulatorsInitialiser>();
  Files().Add("project/project.json", R"({"scenes": ["Start"]})");
  Files().Add("scenes/Start.scene.json", R"({ "kind": "scene", "name": "Start", "objects": [
      { "id": 1, "name": "Start Root", "transform": {} } ] })");
  Files().Add("fonts/Round.font.json", kRoundFont);
}

// A test may never have initialised the tree, and then there is no manager to shut it down from.
void PopulatorsFixture::TearDown() {
  if (tree && tree->Manager() != nullptr) tree->Shutdown();
  EngineFixture::TearDown();
}

void PopulatorsFixture::Start() {
  Boot("Start");
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<PopulatorsInitialiser>();
  // The managers are acquired during this step. Ui() on the next line would not find the UI
  // manager without it.
  Step();
  Ui().SetLocalisationConverter(&converter);
  font = engine().GetResources().Load<platform::Font>("fonts/Round");
  richFont = platform::AssetRef<platform::RichTextFont>(std::make_shared<platform::RichTextFont>());
  richFont->sourceFont = font;
  platform::SceneObject* c = platform::SceneObject::Create("Canvas");
  c->AddComponent<platform::RectTransform>();
  canvas = c->AddComponent<platform::Canvas>();
}

// The object belongs to no scene, so the returned pointer owns it and the caller must keep it.
std::shared_ptr<platform::SceneObject> PopulatorsFixture::Template(const std::string& name) {
  std::shared_ptr<platform::SceneObject> root = platform::SceneObject::CreateDetached(name);
  root->AddComponent<platform::RectTransform>();
  return root;
}

platform::SceneObject& PopulatorsFixture::Child(platform::SceneObject& parent, const std::string& name) {
  platform::SceneObject* child = platform::SceneObject::Create(name, parent.transform());
  child->AddComponent<platform::RectTransform>();
  return *child;
}

platform::AssetRef<platform::AnimatorController> PopulatorsFixture::Controller(
    std::vector<platform::AnimatorControllerParameter> parameters, std::vector<platform::AnimatorControllerState> states) {
  auto controller = platform::DataObject::CreateInstance<platform::AnimatorController>();
  controller->parameters = std::move(parameters);
  controller->states = std::move(states);
  return controller;
}

// Usable after Start has run its step.
UiManager& PopulatorsFixture::Ui() const {
  return framework::ManagerRoot::Find()->GetManager<PopulatorsUiManager>();
}

}  // namespace tv::ui::populators::testing
