/*
 * Prepares an engine for start-up tests and writes the scenes and assets they boot from. The
 * constructor registers the test types and configures the engine, a test then adds its scene,
 * configuration and menu files, and BootStartup boots the scene and runs a frame. The main menu
 * scene is generated from the panel's own field macros, so a field added there gets a node here
 * without a separate list. The store and experiment managers record how they are called, and
 * Initialiser, Warnings and MappedManagers let a test look at the outcome.
 */
#include "template/tests/template_startup_fixture.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <type_traits>

#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/configuration/runtime_secrets.hpp"
#include "template/ui/template_panel_data.hpp"

namespace tv::tmpl::testing {

TV_TYPE(GameIdleTemplateInitialiser, IdleTemplateInitialiser, "Tarvolin.Template.Tests")
TV_TYPE_END
TV_TYPE(IdleGameManager, IdleTemplateGameManager, "Tarvolin.Template.Tests")
TV_TYPE_END
TV_TYPE(StandaloneGameManager, StandaloneTemplateGameManager, "Tarvolin.Template.Tests")
TV_TYPE_END
TV_TYPE(GameStoreManager, TemplateStoreManager, "Tarvolin.Template.Tests")
TV_TYPE_END
TV_TYPE(GameExperimentManager, framework::Manager, "Tarvolin.Template.Tests", TV_INTERFACES(IGameExperimentManager))
TV_TYPE_END

std::string GameStoreManager::GetProductClassTitle(ProductClass productClass) {
  // Built from the enum's name, so a test can tell from the text alone which class and which of
  // the three getters it came from.
  return platform::EnumToString(productClass) + " title";
}

std::string GameStoreManager::GetProductClassSubtitle(ProductClass productClass) {
  return platform::EnumToString(productClass) + " subtitle";
}

std::string GameStoreManager::GetProductClassMenuSubtitle(ProductClass productClass) {
  return platform::EnumToString(productClass) + " menu subtitle";
}

std::optional<TemplateStoreManager::Catalogue> GameStoreManager::Activate() {
  // Counted before the catalogue is looked at, so an activation without a catalogue, which answers
  // nullopt, is counted too.
  ++activations;
  if (!catalogue) return std::nullopt;
  return catalogue(*this);
}

void GameExperimentManager::Initialise() {
  ++initialised;
  // Copies the names mapped at this very moment, so a test can later check which managers were
  // there before this one initialised. The root must exist, as it is not checked for null.
  mappedAtInitialise = framework::ManagerRoot::Find()->MappedManagerNames();
}

TemplateStartupFixture::TemplateStartupFixture()
    : scratch(platform::testing::FreshTestFolder("tv_template")) {
  // The start-up scene names its component types as strings, so these types are registered before
  // a test boots a scene that uses them.
  platform::TypeRegistry& r = platform::TypeRegistry::Instance();
  r.Add<GameIdleTemplateInitialiser>();
  r.Add<IdleGameManager>();
  r.Add<StandaloneGameManager>();
  r.Add<GameStoreManager>();
  r.Add<GameExperimentManager>();
  // Device, secrets and resource root are all set before the Restart below, which brings up an
  // engine with these settings.
  platform::testing::UseTestDevice(Config(), scratch);
  platform::testing::UseEmptySecrets(environment, scratch, RuntimeSecrets::FileVariable, RuntimeSecrets::EnvironmentVariables());
  Config().resourceRoot = TV_RESOURCES;
  Restart();
}

TemplateStartupFixture::~TemplateStartupFixture() {
  // The engine is taken down before the folder its test device was set up with is removed.
  DestroyEngine();
  std::filesystem::remove_all(scratch);
}

// Reads in binary mode, so line endings arrive as stored. A file that cannot be opened gives an
// empty string and no error.
std::string TemplateStartupFixture::RepositoryFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(TV_RESOURCES) / path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The two extras are pasted in differently. extraFields is a plain member list, as the comma
// before it is added here, while extraObjects follows the TemplateData child directly and must
// bring its own leading comma. Ids 1, 2, 10 and 11 are taken, and the names go in unescaped.
void TemplateStartupFixture::AddStartupScene(const std::string& extraFields, const std::string& extraObjects,
                                             const std::string& name, const std::string& initialiserType) {
  std::string fields = R"("assetSceneName": "StartupAssets", "templateMetaData": { "ref": 11 })";
  if (!extraFields.empty()) fields += ", " + extraFields;
  Files().Add("scenes/" + name + ".scene.json",
              R"({ "kind": "scene", "name": ")" + name + R"(", "objects": [
    { "id": 1, "name": "Initialiser",
      "components": [{ "id": 2, "type": ")" + initialiserType + R"(", "fields": { )" + fields + R"( } }],
      "children": [
        { "id": 10, "name": "TemplateData",
          "components": [{ "id": 11, "type": "MetaDataStorageTemplate",
                           "fields": { "asset": { "asset": "data/economy/templatedata" } } }] } )" +
                  extraObjects + R"( ] } ] })");
}

// The fields are the inside of a JSON object, without the braces; an empty string gives an object
// with no members.
void TemplateStartupFixture::AddRuntimeConfiguration(const std::string& fields) {
  Files().Add("configuration/runtimeconfiguration.asset.json",
              R"({ "kind": "asset", "type": "RuntimeConfiguration", "id": 1, "fields": { )" + fields + " } }");
}

// ---- the main menu's panel scene ----------------------------------------------------------

namespace {

// The nodes of one data asset, grouped by type in the asset's map.
class NodeAsset {
 public:
  // A new node of the type with the identifier (and extra members); answers its id.
  int Add(const std::string& type, const std::string& identifier, const std::string& extra = {}) {
    const int id = next_++;
    // Must come before groups_[type] below, which creates the entry: afterwards the type would
    // look known and never reach order_, and Json would leave its nodes out.
    if (!groups_.contains(type)) order_.push_back(type);
    std::string& refs = groups_[type];
    if (!refs.empty()) refs += ", ";
    refs += Ref(id);
    if (!objects_.empty()) objects_ += ",\n";
    objects_ += R"({ "id": )" + std::to_string(id) + R"(, "type": ")" + type + R"(", "name": ")" + identifier +
                R"(", "fields": { "identifier": ")" + identifier + "\"";
    // The extra members come without a leading comma, since it is added here.
    if (!extra.empty()) objects_ += ", " + extra;
    objects_ += " } }";
    return id;
  }
  // A node whose fields are written by the caller (the panel data).
  int AddRaw(const std::string& type, const std::string& fields) {
    // Numbers and files the node as Add does, but writes no identifier: the caller's fields have
    // to hold it. The node's name is its type.
    const int id = next_++;
    if (!groups_.contains(type)) order_.push_back(type);
    std::string& refs = groups_[type];
    if (!refs.empty()) refs += ", ";
    refs += Ref(id);
    if (!objects_.empty()) objects_ += ",\n";
    objects_ += R"({ "id": )" + std::to_string(id) + R"(, "type": ")" + type + R"(", "name": ")" + type +
                R"(", "fields": { )" + fields + " } }";
    return id;
  }
  std::string Json() const {
    std::string list;
    // Walks order_ and not the map, which would sort the types by name; this way they keep the
    // order of their first node.
    for (const std::string& type : order_) {
      if (!list.empty()) list += ", ";
      list += R"({ "key": ")" + type + R"(", "value": [)" + groups_.at(type) + "] }";
    }
    return R"({ "kind": "asset", "type": "UiDataStorageAsset", "fields": { "persistentData": false, "mapEntryList": [)" +
           list + "] },\n\"objects\": [" + objects_ + "] }";
  }
  static std::string Ref(int id) { return R"({ "ref": )" + std::to_string(id) + " }"; }

 private:
  // Ids start at 2 and grow by one per node in each NodeAsset, so a ref only has meaning within
  // its own document.
  int next_ = 2;
  std::vector<std::string> order_;
  std::map<std::string, std::string> groups_;
  std::string objects_;
};

template <class Kind>
std::string TypeName() {
  // The layout element fields take any node: a resizable layout element they are.
  if constexpr (std::is_same_v<Kind, ui::UiDataStorageNode>) {
    return "UiDataStorageNodeResizableLayoutElement";
  } else {
    // Only the exact base type is replaced above; a kind derived from it keeps its reflected name.
    return platform::TypeOf<Kind>().name;
  }
}

// A node that stands for a field of the panel data, as its kind needs it.
template <class Kind>
int AddFieldNode(NodeAsset& asset, const std::string& identifier) {
  // Holds for the button kind and for kinds derived from it; these get singleTouch written out as
  // false.
  if constexpr (std::is_base_of_v<ui::UiDataStorageNodeButton, Kind>) {
    return asset.Add(TypeName<Kind>(), identifier, R"("singleTouch": false)");
  } else {
    return asset.Add(TypeName<Kind>(), identifier);
  }
}

}  // namespace

// Builds the data asset from the leaves up, because a ref needs the id of a node already added:
// field nodes, then the cell, the lists, the popup nodes and last the panel data that points at
// them. An omitted field still gets its node, but the panel record leaves out the ref, so the
// panel is seen with exactly that field unset.
void TemplateStartupFixture::AddMainMenuScene(const MainMenuSceneOptions& options) {
  NodeAsset asset;
  std::map<std::string, int> ids;
  // The cell the menu lists clone: the button template nodes.
  const std::vector<std::string> cellFields = {"menuButton",          "menuButtonTitle",     "menuButtonSubtitle",
                                               "menuButtonIcon",      "menuButtonLevel",     "menuButtonLevelName",
                                               "menuButtonCost",      "menuButtonSelector",  "menuButtonUnlockLevel",
                                               "menuButtonEnable",    "menuButtonPressEffect"};
  std::vector<std::string> lists;
// List fields are only noted by name here, since their nodes need the id of the cell, which itself
// needs the ids of the button nodes. The other kinds get their node at once.
#define TV_MAIN_MENU_SCENE_NODE_(Kind, name)                                                    \
  if constexpr (std::is_same_v<Kind, ui::UiDataStorageNodeList>) {                              \
    lists.push_back(#name);                                                                     \
  } else {                                                                                      \
    ids[#name] = AddFieldNode<Kind>(asset, #name);                                              \
  }
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(TV_MAIN_MENU_SCENE_NODE_)
#undef TV_MAIN_MENU_SCENE_NODE_
  std::string cellComponents;
  for (const std::string& field : cellFields) {
    if (!cellComponents.empty()) cellComponents += ", ";
    // at throws when a cell field has no node yet, so each name in cellFields must be a non-list
    // field of the panel macro.
    cellComponents += NodeAsset::Ref(ids.at(field));
  }
  const int cell = asset.Add("UiDataStorageNodeCell", "menuCell", R"("components": [)" + cellComponents + "]");
  const int earnElement = asset.Add("UiDataStorageNodeTransform", "earnElement");
  // The earn list takes the plain transform as its element, and the other lists share the one menu
  // cell.
  for (const std::string& list : lists) {
    ids[list] = asset.Add("UiDataStorageNodeList", list,
                          R"("element": )" + NodeAsset::Ref(list == "earnList" ? earnElement : cell));
  }
  std::string menus;
  for (const char* menu : {"levelUp", "offlineReward", "reward"}) {
    std::string record;
// Popup nodes carry the menu in their identifier, such as "reward." plus the field name, and
// omittedField is compared with that full form. Inside the record the key is the bare field name,
// as the record already belongs to one menu.
#define TV_MAIN_MENU_SCENE_POPUP_(Kind, name)                                                   \
  {                                                                                             \
    const std::string field = std::string(menu) + "." #name;                                    \
    const int id = AddFieldNode<Kind>(asset, field);                                            \
    if (field != options.omittedField) {                                                        \
      if (!record.empty()) record += ", ";                                                      \
      record += "\"" #name "\": " + NodeAsset::Ref(id);                                          \
    }                                                                                           \
  }
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_MAIN_MENU_SCENE_POPUP_)
#undef TV_MAIN_MENU_SCENE_POPUP_
    menus += std::string(", \"") + menu + "\": { " + record + " }";
  }
  // Starts with the identifier, so each field after it, and each menu record, can begin with a
  // comma.
  std::string panelFields = R"("identifier": "MainMenu")";
  for (const auto& [field, id] : ids) {
    // rfind with position 0 tests for a prefix. The dot is part of it, so a field whose name
    // merely begins with "reward", without the dot, is still written.
    if (field == options.omittedField || field.rfind("levelUp.", 0) == 0 || field.rfind("offlineReward.", 0) == 0 ||
        field.rfind("reward.", 0) == 0 || field.rfind("menuCell", 0) == 0) {
      continue;
    }
    panelFields += ", \"" + field + "\": " + NodeAsset::Ref(id);
  }
  asset.AddRaw("UiDataPanelIdleMainMenu", panelFields + menus);
  Files().Add("ui/data/uiscene_idle.asset.json", asset.Json());

  std::string secondary = "[]";
  std::string bankStorage;
  // The bank's nodes go into an asset of their own, with ids from 2 again, and its omitted field
  // is named with "bank." in front. The scene then gets a second storage component with id 7,
  // listed as the panel's secondary storage. Without the section both the list and the component
  // stay out.
  if (options.bankSection) {
    NodeAsset bank;
    std::string bankFields = R"("identifier": "Bank")";
#define TV_MAIN_MENU_SCENE_BANK_(Kind, name)                                                    \
  {                                                                                             \
    const int id = AddFieldNode<Kind>(bank, "bank." #name);                                     \
    if (options.omittedField != "bank." #name) bankFields += ", \"" #name "\": " + NodeAsset::Ref(id); \
  }
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_EXPERIMENT_FIELDS(TV_MAIN_MENU_SCENE_BANK_)
#undef TV_MAIN_MENU_SCENE_BANK_
    bank.AddRaw("UiDataPanelIdleMainMenuExperiment", bankFields);
    Files().Add("ui/data/uiscene_idle_bank.asset.json", bank.Json());
    secondary = R"([{ "ref": 7 }])";
    bankStorage = R"(,
        { "id": 7, "type": "UiDataStorage", "fields": { "asset": { "asset": "ui/data/uiscene_idle_bank" } } })";
  }
  Files().Add("scenes/uiscene_idle.scene.json", R"({ "kind": "scene", "name": "uiscene_idle", "objects": [
    { "id": 1, "name": "uiscene_idle", "rect": { "id": 2 },
      "components": [
        { "id": 5, "type": "UiDataStorage", "fields": { "asset": { "asset": "ui/data/uiscene_idle" } } })" +
                                                    bankStorage + R"(,
        { "id": 6, "type": "UiPanel",
          "fields": { "dataStorage": { "ref": 5 }, "eventSystem": { "ref": 11 }, "secondaryDataStorageList": )" +
                                                    secondary + R"(,
                      "occluders": [], "canvases": [], "raycasters": [] } } ],
      "children": [ { "id": 10, "name": "EventSystem", "components": [ { "id": 11, "type": "EventSystem" } ] } ] } ] })");
}

void TemplateStartupFixture::BootEmpty() {
  // With no objects the scene has no initialiser, for tests that look at the engine before any
  // start-up.
  Files().Add("scenes/Empty.scene.json", R"({ "kind": "scene", "name": "Empty", "objects": [] })");
  Boot("Empty");
}

// The scene must have been added under this name first, for example by AddStartupScene.
void TemplateStartupFixture::BootStartup(const std::string& scene) {
  Boot(scene);
  Frame();
}

GameIdleTemplateInitialiser& TemplateStartupFixture::Initialiser() {
  auto* initialiser = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
  // Fails with a clear message when the scene was booted without this initialiser, where a null
  // pointer would be dereferenced.
  if (initialiser == nullptr) throw InvalidOperationException("the start-up scene has no initialiser");
  return *initialiser;
}

// Counts matching entries and not matches: a warning that holds the text twice adds one, and
// entries of other log types add nothing.
std::size_t TemplateStartupFixture::Warnings(const std::string& text) {
  std::size_t count = 0;
  for (const platform::LogEntry& entry : Log().Entries())
    count += entry.type == platform::LogType::Warning && entry.text.find(text) != std::string::npos ? 1 : 0;
  return count;
}

std::vector<std::string> TemplateStartupFixture::MappedManagers() const {
  // Before a manager root exists the answer is an empty list, so this may be asked at any point
  // after a boot.
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  return root != nullptr ? root->MappedManagerNames() : std::vector<std::string>{};
}

}  // namespace tv::tmpl::testing
