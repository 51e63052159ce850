// Loads every resource under a resources folder with the engine's own loader (every
// scene, template, data asset and text file) and reports each load error with its
// file and object path. Exit status 0 when everything loads, 1 on any error. An
// idle game table whose first cycle would not yield a finite amount is a warning.
// Every Product level of every idle game table must have a burden template in every
// world of every scene's WorldController (the road loads the burden of the level).
//
//   resource_check [resources-folder]      (default: resources)
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/data/data_storage_asset.hpp"
#include "framework/localisation/localisation_data_storage.hpp"
#include "app/startup/register_types.hpp"
#include "game/world/world_data.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"

namespace {

using namespace tv::platform;

// Whatever the loader logs (a hook that threw after loading, say) counts as an error too.
class CountingHandler final : public ILogHandler {
 public:
  void LogFormat(LogType type, const LogContext* context, std::string_view format,
                 std::span<const std::string> args) override {
    if (type != LogType::Error && type != LogType::Exception && type != LogType::Assert) return;
    Report(FormatLogMessage(format, args), context);
  }
  void LogException(const std::exception& exception, const LogContext* context) override {
    Report(ExceptionText(exception), context);
  }
  void Report(const std::string& text, const LogContext* context = nullptr) {
    ++errors;
    std::fprintf(stderr, "error: %s%s\n", text.c_str(), context ? (" (" + context->ToString() + ")").c_str() : "");
  }
  int errors = 0;
};

// A table's stored groups must have distinct keys: a repeated one stops the
// rebuild at that entry, and the rows after it are lost.
void CheckTable(CountingHandler& out, const ResourceFile& file, const LoadedAsset& loaded) {
  const auto* table = dynamic_cast<const tv::framework::DataStorageAsset*>(loaded.main.get());
  if (!table) return;
  std::set<std::string> keys;
  int index = 0;
  for (const auto& entry : table->MapEntryList()) {
    if (!entry.value.empty() && !keys.insert(entry.key).second) {
      out.Report(file.Describe() + ": mapEntryList[" + std::to_string(index) + "]: the key '" + entry.key +
                 "' is repeated.");
    }
    ++index;
  }
}

// Two language rows with one code stop the template's data manager at start-up.
void CheckLanguageRows(CountingHandler& out, const ResourceFile& file,
                       const tv::framework::LocalisationDataStorageAsset& table) {
  std::set<std::string> codes;
  for (const auto& row : table.GetSpecificDataStorage<tv::framework::LocalisationDataStorageLanguage>()) {
    if (row && !codes.insert(row->code).second)
      out.Report(file.Describe() + ": language row \"" + row->code + "\": the code is repeated");
  }
}

// An idle game table that loaded has passed its own checks (one globals row,
// a positive cycle time, rows for every kind the menus sell). What they cannot
// see is the yield the formulas make of it: warn when a new game's first cycle
// would not yield a finite amount.
void WarnOfNonFiniteYield(const ResourceFile& file, const tv::tmpl::MetaDataStorageIdleAsset& table) {
  const std::optional<double> yield = table.StartingYield();
  if (yield && !std::isfinite(*yield)) {
    std::fprintf(stderr, "warning: %s: a new game's first cycle yields %s; offline and level-up amounts would not be "
                         "finite (a one-row pass-through table is the safe form of an unused upgrade kind)\n",
                 file.Describe().c_str(), std::isnan(*yield) ? "NaN" : (*yield > 0 ? "Infinity" : "-Infinity"));
  }
}

// An economy table and how many Product levels it sells.
struct ProductTable {
  std::string file;
  std::size_t levels = 0;
};

// The road loads the burden of the current Product level from the world's list:
// every level of every table needs one in every world of every scene that has worlds.
void CheckWorldBurdens(CountingHandler& out, Engine& engine, Resources& resources, const ResourceFile& file,
                       const std::vector<ProductTable>& tables) {
  const Json doc = ParseAuthoredJson(file.Read(), file.Describe());
  Scene& scratch = engine.CreateScene(file.stem, false);
  struct Close {
    Engine& engine;
    Scene& scene;
    ~Close() { engine.CloseScene(scene); }
  } close{engine, scratch};
  SceneBuilder(resources, file.Describe()).BuildScene(doc, scratch);
  std::vector<tv::game::WorldController*> controllers;
  for (SceneObject* root : scratch.GetRootObjects()) {
    std::vector<tv::game::WorldController*> found;
    root->GetComponentsInChildren(found, true);
    controllers.insert(controllers.end(), found.begin(), found.end());
  }
  for (const tv::game::WorldController* controller : controllers) {
    for (std::size_t world = 0; world < controller->worldDatas.size(); ++world) {
      const tv::game::WorldData& data = controller->worldDatas[world];
      for (const ProductTable& table : tables) {
        std::string missing;
        int count = 0;
        for (std::size_t level = 0; level < table.levels; ++level) {
          if (data.HasBurdenTemplate(static_cast<std::int32_t>(level))) continue;
          missing += (count++ == 0 ? "" : ", ") + std::to_string(level);
        }
        if (count == 0) continue;
        out.Report(file.Describe() + ": " + controller->name() + ": world '" + data.worldId + "' (" +
                   std::to_string(world) + ") has no burden template for Product level" + (count > 1 ? "s " : " ") +
                   missing + " of " + table.file + " (" + std::to_string(table.levels) + " levels).");
      }
    }
  }
}

template <class F>
void Checked(CountingHandler& out, F&& check) {
  try {
    check();
  } catch (const tv::Exception& e) {
    out.Report(e.Message());
  } catch (const std::exception& e) {
    out.Report(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: resource_check [resources-folder]\n");
    return 2;
  }
  const std::filesystem::path root = argc == 2 ? argv[1] : "resources";
  if (!std::filesystem::is_directory(root)) {
    std::fprintf(stderr, "resource_check: '%s' is not a folder\n", root.string().c_str());
    return 2;
  }

  auto handler = std::make_shared<CountingHandler>();
  Logger::Get().SetHandler(handler);
  int files = 0;
  {
    EngineConfig config;
    config.resourceRoot = root;
    config.workerThreads = 1;
    Engine engine(config);
    // Later libraries register their types here, before anything is loaded.
    tv::app::RegisterTypes(TypeRegistry::Instance());
    Resources& resources = engine.GetResources();
    Scenes& scenes = engine.GetScenes();
    bool indexed = false;
    Checked(*handler, [&] {
      resources.BuildIndex();
      indexed = true;
    });
    if (indexed) {
      Checked(*handler, [&] { ReadProjectFile(engine); });
      for (const std::string& name : engine.Project().scenes) {
        if (!scenes.Exists(name)) handler->Report("project/project.json: scenes: there is no scene '" + name + "'.");
      }
      std::vector<ProductTable> productTables;
      std::vector<const ResourceFile*> sceneFiles;
      for (const ResourceFile* file : resources.Files()) {
        ++files;
        Checked(*handler, [&] {
          if (file->kind->name == "scene") {
            scenes.Check(*file);
            sceneFiles.push_back(file);
          } else if (file->kind->loadable) {
            const LoadedAsset* loaded = resources.LoadFile(*file);
            if (loaded && file->kind->name == "data") CheckTable(*handler, *file, *loaded);
            // Authored localisation tables must be whole: see CheckLocalisationTable.
            if (const auto* table = loaded ? dynamic_cast<const tv::framework::LocalisationDataStorageAsset*>(
                                                 loaded->main.get())
                                           : nullptr) {
              for (const std::string& problem : tv::framework::CheckLocalisationTable(*table))
                handler->Report(file->Describe() + ": " + problem);
              CheckLanguageRows(*handler, *file, *table);
            }
            if (const auto* idle = loaded ? dynamic_cast<const tv::tmpl::MetaDataStorageIdleAsset*>(loaded->main.get())
                                          : nullptr) {
              WarnOfNonFiniteYield(*file, *idle);
              productTables.push_back(
                  {file->Describe(), idle->GetSpecificDataStorage<tv::tmpl::MetaDataStorageIdleProduct>().size()});
            }
            // Plain JSON text is read by game code later: it must at least parse.
            if (file->kind->name == "text" && Resources::Lower(file->path).ends_with(".json")) {
              ParseAuthoredJson(file->Read(), file->Describe());
            }
          }
        });
        engine.Step(0);  // frees what the checks destroyed
      }
      for (const ResourceFile* file : sceneFiles) {
        Checked(*handler, [&] { CheckWorldBurdens(*handler, engine, resources, *file, productTables); });
        engine.Step(0);
      }
      // The template translates through these two; start-up goes on without them, but the game shows keys.
      for (const char* table : {tv::tmpl::TemplateDataManager::kTemplateLocalisationResource,
                                tv::tmpl::TemplateDataManager::kGameLocalisationResource}) {
        const ResourceFile* file = resources.FindFile(table, "data");
        if (!file) handler->Report(std::string("there is no localisation table '") + table + "'.");
      }
    }
  }
  std::printf("resource_check: %d files in %s, %d error%s\n", files, root.string().c_str(), handler->errors,
              handler->errors == 1 ? "" : "s");
  Logger::Get().SetHandler(Logger::DefaultHandler());
  return handler->errors == 0 ? 0 : 1;
}
