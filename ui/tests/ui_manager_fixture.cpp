/*
 * Gives each test an engine, a folder and a set of scene and asset files of its own, and opens
 * panels on request. The constructor registers the types, restarts the engine and writes the
 * default files; a test may then add or replace files before Start boots the scene and attaches
 * the initialiser that acquires the managers. The lookup of the manager, and Open with it, depend
 * on Start having run. AddTree and AddPanelScene build JSON text in which objects refer to each
 * other by number, and the nodes report their hooks through one static pointer to the fixture's
 * journal.
 */
#include "ui/tests/ui_manager_fixture.hpp"

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/test_environment.hpp"

namespace tv::ui::testing {

// AddTree writes the names JournalNode and TestPanelData into its files as text, so renaming
// either type means changing those strings too.
TV_TYPE(TestUiManager, UiManager, "Tarvolin.UI.Tests")
TV_TYPE_END
TV_TYPE(JournalNode, UiDataStorageNode, "Tarvolin.UI.Tests")
TV_TYPE_END
TV_TYPE(TestPanelData, UiDataStorageNodePanel, "Tarvolin.UI.Tests")
TV_TYPE_END
TV_TYPE(UiTestInitialiser, framework::SceneInitialiser, "Tarvolin.UI.Tests")
TV_TYPE_END

std::vector<std::string>* JournalNode::journal = nullptr;

// The pointer is null when no fixture is alive, and then nothing is written.
void JournalNode::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNode::OnInitialise(original);
  if (journal) journal->push_back("init " + identifier);
}

// Writes its entry before the base hook runs, the reverse of OnInitialise, so the identifier is
// read before the base class shuts the node down.
void JournalNode::OnShutdown() {
  if (journal) journal->push_back("shutdown " + identifier);
  UiDataStorageNode::OnShutdown();
}

// Only the save game manager's reference is kept, because saveGameManager() hands it out.
void UiTestInitialiser::OnInitialise() {
  framework::SceneInitialiser::OnInitialise();
  saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
  AcquireManager<framework::FileManager>();
  AcquireManager<framework::CacheManager>();
  AcquireManager<TestUiManager>();
}

namespace {

// Anchors and pivot are all put in the lower left corner, so the rectangle's x, y, width and
// height can be written as they are: Rect(-100, -100, 300, 300) gives a position of -100, -100 and
// a size of 300, 300.
std::string RectJson(const platform::Rect& r) {
  auto n = [](float v) { return std::to_string(v); };
  return R"({ "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" + n(r.x) + ", " +
         n(r.y) + R"(], "sizeDelta": [)" + n(r.width) + ", " + n(r.height) + "] }";
}

}  // namespace

UiManagerFixture::UiManagerFixture() : scratch(platform::testing::FreshTestFolder("tv_ui")) {
  platform::TypeRegistry& r = platform::TypeRegistry::Instance();
  r.Add<TestUiManager>();
  r.Add<JournalNode>();
  r.Add<TestPanelData>();
  r.Add<UiTestInitialiser>();
  // Both folders are set before Restart, so that the restarted engine begins with them.
  Config().dataDir = scratch / "prefs";
  Config().device.persistent_data_path = (scratch / "persistent").string();
  Restart();
  JournalNode::journal = &journal;
  Files().Add("project/project.json", R"({"scenes": ["Start"], "tags": ["InvisibleUI"]})");
  Files().Add("scenes/Start.scene.json", R"({ "kind": "scene", "name": "Start", "objects": [
      { "id": 1, "name": "Start Root", "transform": {} } ] })");
  AddTree("ui/data/test_primary", {"a", "b"});
  AddTree("ui/data/test_shared", {"shared"});
  // The default panel scene. The occlusion test later adds one of the same name to give it an
  // occluder.
  AddPanelScene(PanelScene());
}

UiManagerFixture::~UiManagerFixture() {
  // Must come first: nodes that are shut down with the engine may still write to the journal, and
  // the folder should no longer be in use when it is removed.
  DestroyEngine();
  JournalNode::journal = nullptr;
  std::error_code ignored;
  // Takes an error code so that a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(scratch, ignored);
}

void UiManagerFixture::Start() {
  Boot("Start");
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<UiTestInitialiser>();
  // Lets the engine run the new component's hooks, which is where the managers are acquired.
  Step();
}

TestUiManager& UiManagerFixture::ui() const {
  return framework::ManagerRoot::Find()->GetManager<TestUiManager>();
}

// Numbers the nodes from 2 in the order given and groups them by type, leaving out a group with no
// nodes. For "a" and "panel:b", a is object 2 under JournalNode and b is object 3 under
// TestPanelData.
void UiManagerFixture::AddTree(const std::string& path, const std::vector<std::string>& nodes, bool persistent) {
  std::string entries, objects;
  std::string journalRefs, panelRefs;
  int id = 2;
  for (const std::string& node : nodes) {
    // True only when the text starts with the prefix, whose six characters are then cut off.
    const bool panel = node.rfind("panel:", 0) == 0;
    const std::string identifier = panel ? node.substr(6) : node;
    const std::string ref = R"({ "ref": )" + std::to_string(id) + " }";
    std::string& refs = panel ? panelRefs : journalRefs;
    refs += (refs.empty() ? "" : ", ") + ref;
    if (!objects.empty()) objects += ",\n";
    objects += R"({ "id": )" + std::to_string(id) + R"(, "type": ")" + (panel ? "TestPanelData" : "JournalNode") +
               R"(", "name": ")" + identifier + R"(", "fields": { "identifier": ")" + identifier + R"(" } })";
    ++id;
  }
  if (!journalRefs.empty()) entries += R"({ "key": "JournalNode", "value": [)" + journalRefs + "] }";
  if (!panelRefs.empty()) {
    entries += (entries.empty() ? "" : ", ") + std::string(R"({ "key": "TestPanelData", "value": [)") + panelRefs + "] }";
  }
  Files().Add(path + ".asset.json", R"({ "kind": "asset", "type": "UiDataStorageAsset", "fields": { "persistentData": )" +
                                        std::string(persistent ? "true" : "false") + R"(, "mapEntryList": [)" +
                                        entries + "] }, \"objects\": [" + objects + "] }");
}

// Object numbers are fixed by role: below 100 for the panel's own parts, from 100 for secondary
// storages and from 200 for occluders. A new part needs a free number. Options that are switched
// off leave their field out altogether, which is not the same as an empty list.
void UiManagerFixture::AddPanelScene(const PanelScene& scene) {
  std::string fields;
  auto add = [&](const std::string& field) { fields += (fields.empty() ? "" : ", ") + field; };
  if (scene.withDataStorage) add(R"("dataStorage": { "ref": 3 })");
  if (scene.withEventSystem) add(R"("eventSystem": { "ref": 11 })");
  if (scene.withSecondaryList) {
    std::string list;
    for (std::size_t i = 0; i < scene.secondary.size(); ++i) {
      list += (i ? ", " : "") + std::string(R"({ "ref": )") + std::to_string(100 + i) + " }";
    }
    add(R"("secondaryDataStorageList": [)" + list + "]");
  }
  std::string occluderRefs, occluderObjects;
  for (std::size_t i = 0; i < scene.occluders.size(); ++i) {
    // Three numbers for each occluder: the object, its image and the Occluder. Index 1 takes 203,
    // 204 and 205.
    const int base = 200 + static_cast<int>(i) * 3;
    occluderRefs += (i ? ", " : "") + std::string(R"({ "ref": )") + std::to_string(base + 2) + " }";
    occluderObjects += R"(, { "id": )" + std::to_string(base) + R"(, "name": "Occluder)" + std::to_string(i) +
                       R"(", "rect": )" + RectJson(scene.occluders[i]) + R"(, "components": [
          { "id": )" + std::to_string(base + 1) + R"(, "type": "Image" },
          { "id": )" + std::to_string(base + 2) + R"(, "type": "Occluder", "fields": { "image": { "ref": )" +
                       std::to_string(base + 1) + " } } } ] }";
  }
  add(R"("occluders": [)" + occluderRefs + "]");
  add(R"("canvases": [{ "ref": 6 }], "raycasters": [{ "ref": 7 }])");
  std::string storages = R"({ "id": 3, "type": "UiDataStorage", "fields": { "asset": { "asset": ")" + scene.primary +
                         R"(" } } })";
  for (std::size_t i = 0; i < scene.secondary.size(); ++i) {
    storages += R"(, { "id": )" + std::to_string(100 + i) + R"(, "type": "UiDataStorage", "fields": { "asset": { "asset": ")" +
                scene.secondary[i] + R"(" } } })";
  }
  const std::string panelComponent = R"({ "id": 2, "type": "UiPanel", "fields": { )" + fields + " } }";
  const std::string rootComponents = (scene.panelOnRoot ? panelComponent + ", " : std::string()) + storages +
                                     R"(, { "id": 6, "type": "Canvas", "fields": { "renderMode": ")" +
                                     scene.canvasMode + R"(" } }, { "id": 7, "type": "StandardRaycaster" })" +
                                     (scene.panelOnRoot ? R"(, { "id": 8, "type": "GraphicRaycaster", "fields": { "uiPanel": { "ref": 2 } } })"
                                                        : "");
  // With the panel off the root, it moves to a child object, and the GraphicRaycaster that refers
  // to it is left out.
  const std::string nested = scene.panelOnRoot ? "" : R"(, { "id": 30, "name": "Inner", "components": [ )" + panelComponent + " ] }";
  Files().Add("scenes/" + scene.name + ".scene.json",
              R"({ "kind": "scene", "name": ")" + scene.name + R"(", "objects": [
      { "id": 1, "name": "Panel", "rect": {}, "components": [ )" + rootComponents + R"( ],
        "children": [ { "id": 10, "name": "EventSystem", "components": [ { "id": 11, "type": "EventSystem" } ] } )" +
                  occluderObjects + nested + " ] } ] }");
}

// Success, failure, cancelling and an exception all end the wait, but only success sets the panel,
// so the other outcomes come back as null and not as a throw.
std::shared_ptr<UiManager::Panel> UiManagerFixture::Open(const std::string& name, bool persist) {
  std::shared_ptr<UiManager::Panel> opened;
  bool heard = false;
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<UiManager::Panel>>>(
      [&](const std::shared_ptr<UiManager::Panel>& panel) {
        opened = panel;
        heard = true;
      });
  operation->failedAction += [&](const std::shared_ptr<framework::IError>&) { heard = true; };
  operation->cancelAction += [&] { heard = true; };
  operation->exceptionAction += [&](std::exception_ptr) { heard = true; };
  ui().Load<UiManager::Panel>(name, operation, nullptr, nullptr, persist);
  // Also ends once input is no longer blocked, so a load that finishes without calling back does
  // not use up the whole time limit.
  engine().RunUntil([&] { return heard || !ui().InputBlocked(); }, 1.0);
  return opened;
}

}  // namespace tv::ui::testing
