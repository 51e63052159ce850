/*
 * Boots a minimal scene, adds an initialiser component that acquires the managers, and writes the
 * JSON assets a suite asks for. The constructor fills in the configuration and restarts the engine
 * through Device, and Start then boots and steps the scene. Data and Ui look their managers up in
 * the manager root, so they belong after Start. The table and tree writers number their objects
 * from 2 and tie them together by these ids. The widget helpers create their objects in the engine
 * that is running when they are called.
 */
#include "template/tests/template_fixture.hpp"

#include <algorithm>

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/test_environment.hpp"

namespace tv::tmpl::testing {

TV_TYPE(TemplateTestInitialiser, framework::SceneInitialiser, "Tarvolin.Template.Tests")
TV_TYPE_END

void TemplateTestInitialiser::OnInitialise() {
  framework::SceneInitialiser::OnInitialise();
  saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
  AcquireManager<framework::FileManager>();
  AcquireManager<framework::CacheManager>();
  // The data manager is acquired before the UI manager because the UI manager is handed a pointer
  // to it.
  TemplateDataManager& data = AcquireManager<TemplateDataManager>();
  AcquireManager<TemplateUiManager>().SetDataMananger(&data);
}

namespace {

// Puts a backslash before each quote and backslash, so a"b becomes "a\"b" with its outer quotes.
// Other characters, line breaks included, pass through as they are, so callers give single-line
// text.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

TemplateFixture::TemplateFixture()
    : scratch(platform::testing::FreshTestFolder("tv_tmpl")) {
  platform::TypeRegistry::Instance().Add<TemplateTestInitialiser>();
  // Both data folders lie inside the scratch folder, so what a test saves goes away with it. They
  // are set before Device, whose restart follows the configuration changes.
  Config().dataDir = scratch / "prefs";
  Config().device.persistent_data_path = (scratch / "persistent").string();
  Device("en", "US");
  Files().Add("project/project.json", R"({"scenes": ["Start"], "tags": ["InvisibleUI"]})");
  Files().Add("scenes/Start.scene.json", R"({ "kind": "scene", "name": "Start", "objects": [
      { "id": 1, "name": "Start Root", "transform": {} } ] })");
}

TemplateFixture::~TemplateFixture() {
  // The engine goes first, since its configured data folders are inside the folder being removed.
  // The error code overload keeps a failed removal from throwing out of the destructor.
  DestroyEngine();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

void TemplateFixture::Device(const std::string& language, const std::string& country) {
  Config().device.locale_language = language;
  Config().device.locale_country = country;
  Restart();
}

void TemplateFixture::Start() {
  Boot("Start");
  // The initialiser is not part of the scene file: it is added to the booted scene by hand, and
  // the one Step afterwards lets it run.
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<TemplateTestInitialiser>();
  Step();
}

// Dereferences the manager root without a check, so a root must exist already.
TemplateDataManager& TemplateFixture::Data() const {
  return framework::ManagerRoot::Find()->GetManager<TemplateDataManager>();
}

TemplateUiManager& TemplateFixture::Ui() const {
  return framework::ManagerRoot::Find()->GetManager<TemplateUiManager>();
}

void TemplateFixture::AddTable(const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& languages,
                               const std::vector<TextRow>& rows) {
  // Rows are filed by kind, each kind in the order it first appears.
  std::vector<std::pair<std::string, std::string>> groups;  // kind, refs
  std::string objects;
  // Id 1 is the asset itself, which every row points back to through its "asset" field, so rows
  // count from 2.
  int id = 2;
  // Files one finished object under its kind and moves the id on. Callers write the current id
  // into the object text before the call, so that text and the ref made here agree. Two languages
  // and one template row get ids 2, 3 and 4, giving one group with refs 2 and 3 and another with
  // ref 4.
  auto file = [&](const std::string& kind, const std::string& object) {
    const std::string ref = R"({"ref": )" + std::to_string(id) + "}";
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == kind; });
    if (group == groups.end()) {
      groups.emplace_back(kind, ref);
    } else {
      group->second += ", " + ref;
    }
    if (!objects.empty()) objects += ",\n";
    objects += object;
    ++id;
  };
  // Languages are filed before text rows, so their group comes first in the map. An empty list
  // writes no language group at all.
  for (const auto& [code, languageName] : languages) {
    file("LocalisationDataStorageLanguage",
         R"({"id": )" + std::to_string(id) + R"(, "type": "LocalisationDataStorageLanguage", "name": )" +
             Quoted(code) + R"(, "fields": {"asset": {"ref": 1}, "code": )" + Quoted(code) +
             R"(, "languageName": )" + Quoted(languageName) + "}}");
  }
  for (const TextRow& row : rows) {
    std::string list;
    for (const auto& [language, translation] : row.texts) {
      if (!list.empty()) list += ", ";
      list += R"({"language": )" + Quoted(language) + R"(, "translation": )" + Quoted(translation) + "}";
    }
    file(row.kind, R"({"id": )" + std::to_string(id) + R"(, "type": )" + Quoted(row.kind) + R"(, "name": )" +
                       Quoted(row.key) + R"(, "fields": {"asset": {"ref": 1}, "key": )" + Quoted(row.key) +
                       R"(, "localisationList": [)" + list + "]}}");
  }
  std::string entries;
  for (const auto& [kind, refs] : groups) {
    if (!entries.empty()) entries += ", ";
    entries += R"({"key": )" + Quoted(kind) + R"(, "value": [)" + refs + "]}";
  }
  Files().Add("localisation/" + name + ".asset.json",
              R"({"kind": "asset", "type": "LocalisationDataStorageAsset", "id": 1, "fields": {"mapEntryList": [)" +
                  entries + "]},\n\"objects\": [" + objects + "]}");
}

// An empty identifier list gives an empty map and no objects, which is still a valid document.
void TemplateFixture::AddTree(const std::string& path, const std::vector<std::string>& identifiers) {
  std::string refs, objects;
  int id = 2;
  for (const std::string& identifier : identifiers) {
    refs += (refs.empty() ? "" : ", ") + std::string(R"({"ref": )") + std::to_string(id) + "}";
    if (!objects.empty()) objects += ",\n";
    objects += R"({"id": )" + std::to_string(id) + R"(, "type": "UiDataStorageNodeEnable", "name": )" +
               Quoted(identifier) + R"(, "fields": {"identifier": )" + Quoted(identifier) + "}}";
    ++id;
  }
  Files().Add(path + ".asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [)" +
                  (refs.empty() ? std::string() : R"({"key": "UiDataStorageNodeEnable", "value": [)" + refs + "]}") +
                  "]}, \"objects\": [" + objects + "]}");
}

// The panel points at its parts by id: storage 3, canvas 6, raycaster 7 and the child's event
// system 11. The tree is named without the ".asset.json" ending that AddTree appends, so both take
// the same path.
void TemplateFixture::AddPanelScene(const std::string& name, const std::string& tree) {
  Files().Add("scenes/" + name + ".scene.json", R"({ "kind": "scene", "name": )" + Quoted(name) + R"(, "objects": [
      { "id": 1, "name": "Panel", "rect": {}, "components": [
          { "id": 2, "type": "UiPanel", "fields": { "dataStorage": { "ref": 3 }, "eventSystem": { "ref": 11 },
              "secondaryDataStorageList": [], "occluders": [], "canvases": [{ "ref": 6 }], "raycasters": [{ "ref": 7 }] } },
          { "id": 3, "type": "UiDataStorage", "fields": { "asset": { "asset": )" + Quoted(tree) + R"( } } },
          { "id": 6, "type": "Canvas", "fields": { "renderMode": "ScreenSpaceOverlay" } },
          { "id": 7, "type": "StandardRaycaster" } ],
        "children": [ { "id": 10, "name": "EventSystem", "components": [ { "id": 11, "type": "EventSystem" } ] } ] } ] })");
}

// ---- for the menu widget suites ------------------------------------------------------

void TemplateFixture::TearDown() {
  // A tree that was never made, or has no manager, needs no shutdown.
  if (widgetTree && widgetTree->Manager() != nullptr) widgetTree->Shutdown();
  EngineFixture::TearDown();
}

platform::Canvas& TemplateFixture::WidgetCanvas() {
  // The pointer is kept and Device does not clear it, so the first call belongs after the last
  // restart.
  if (widgetCanvas == nullptr) {
    platform::SceneObject* object = platform::SceneObject::Create("Widget Canvas");
    object->AddComponent<platform::RectTransform>();
    widgetCanvas = object->AddComponent<platform::Canvas>();
  }
  return *widgetCanvas;
}

platform::RectTransform& TemplateFixture::WidgetRect(const std::string& name, platform::Vector2 size,
                                                     platform::Transform* parent) {
  // The widget canvas is only created here when no parent is given.
  platform::SceneObject* object =
      platform::SceneObject::Create(name, parent != nullptr ? *parent : WidgetCanvas().transform());
  auto* rect = object->AddComponent<platform::RectTransform>();
  rect->set_sizeDelta(size);
  return *rect;
}

}  // namespace tv::tmpl::testing
