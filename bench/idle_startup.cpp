/*
 * Composes a start-up scene as JSON text, places it in a memory source, boots an engine on that
 * scene and steps it once, then asks the scene's initialiser for its game manager. The result
 * carries both the engine and a raw manager pointer, so callers keep the engine alive while they
 * use the manager. The benchmarks register their types first, since the scene names its components
 * by type.
 */
#include "bench/idle_startup.hpp"

#include "bench/bench_support.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::bench {
namespace {

std::string StartupScene(const std::string& sceneName, const std::string& gameManagerType,
                         const std::string& gameData) {
  // The arguments are spliced in without escaping, so they must not contain quotes or backslashes.
  // The refs 11 and 21 are the ids of the storage components below, not of the objects 10 and 20
  // that carry them.
  return R"({ "kind": "scene", "name": ")" + sceneName + R"(", "objects": [
    { "id": 1, "name": "Initialiser",
      "components": [{ "id": 2, "type": "GameIdleTemplateInitialiser",
                       "fields": { "assetSceneName": "StartupAssets", "templateMetaData": { "ref": 11 },
                                   "gameExperimentManagerType": "GameExperimentManager",
                                   "storeManagerType": "GameStoreManager", "gameManagerType": ")" +
         gameManagerType + R"(",
                                   "embeddedData": { "defaultMetaData": { "ref": 21 } } } }],
      "children": [
        { "id": 10, "name": "TemplateData",
          "components": [{ "id": 11, "type": "MetaDataStorageTemplate",
                           "fields": { "asset": { "asset": "data/economy/templatedata" } } }] },
        { "id": 20, "name": "GameData",
          "components": [{ "id": 21, "type": "MetaDataStorageIdle",
                           "fields": { "asset": { "asset": ")" +
         gameData + R"(" } } }] } ] } ] })";
}

}  // namespace

IdleStartup BootIdleStartup(const std::string& sceneName, const std::string& gameManagerType,
                            const std::string& gameData, std::shared_ptr<platform::MemorySource> files,
                            double frame) {
  if (!files) files = std::make_shared<platform::MemorySource>();
  // Boot takes the bare scene name, while the file needs the full path: EconomyBench becomes
  // scenes/EconomyBench.scene.json.
  files->Add("scenes/" + sceneName + ".scene.json", StartupScene(sceneName, gameManagerType, gameData));
  platform::EngineConfig config;
  config.resourceRoot = ResourcesFolder();
  config.workerThreads = 1;
  config.extraSources.push_back(files);
  IdleStartup run;
  run.engine = std::make_unique<platform::Engine>(config);
  run.engine->Boot(sceneName);
  // The manager is read only after this frame, which gives the initialiser a step to run in.
  run.engine->Step(frame);
  auto* initialiser = platform::SceneObject::FindFirstOfType<tmpl::IdleTemplateInitialiser>();
  run.manager = initialiser != nullptr ? initialiser->GameManager() : nullptr;
  return run;
}

}  // namespace tv::bench
