/*
 * Boots a test engine into a scene with one object, then adds an initialiser component that
 * acquires the save game, file, cache and UI managers in that order. The constructor registers the
 * test types and adds the project files, so both are there when Start boots. Ui() looks the
 * manager up through the root on each call and is for use after Start.
 */
#include "ui/tests/ui_nodes_fixture.hpp"

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "ui/tests/ui_manager_fixture.hpp"

namespace tv::ui::testing {

TV_TYPE(UiNodesTestInitialiser, framework::SceneInitialiser, "Tarvolin.Tests")
TV_TYPE_END

void UiNodesTestInitialiser::OnInitialise() {
  framework::SceneInitialiser::OnInitialise();
  // Kept in a member because saveGameManager() dereferences it; nothing may ask for it before this
  // line has run.
  saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
  AcquireManager<framework::FileManager>();
  AcquireManager<framework::CacheManager>();
  AcquireManager<TestUiManager>();
}

UiNodesFixture::UiNodesFixture() {
  platform::TypeRegistry::Instance().Add<TestUiManager>();
  platform::TypeRegistry::Instance().Add<UiNodesTestInitialiser>();
  Files().Add("project/project.json", R"({"scenes": ["Start"]})");
  Files().Add("scenes/Start.scene.json", R"({ "kind": "scene", "name": "Start", "objects": [
      { "id": 1, "name": "Start Root", "transform": {} } ] })");
}

void UiNodesFixture::Start() {
  Boot("Start");
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<UiNodesTestInitialiser>();
  Step();
}

UiManager& UiNodesFixture::Ui() const { return framework::ManagerRoot::Find()->GetManager<TestUiManager>(); }

}  // namespace tv::ui::testing
