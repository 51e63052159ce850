#include "template/tests/template_startup_fixture.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/configuration/runtime_secrets.hpp"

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
  return platform::EnumToString(productClass) + " title";
}

std::string GameStoreManager::GetProductClassSubtitle(ProductClass productClass) {
  return platform::EnumToString(productClass) + " subtitle";
}

std::string GameStoreManager::GetProductClassMenuSubtitle(ProductClass productClass) {
  return platform::EnumToString(productClass) + " menu subtitle";
}

std::optional<TemplateStoreManager::Catalogue> GameStoreManager::Activate() {
  ++activations;
  if (!catalogue) return std::nullopt;
  return catalogue(*this);
}

void GameExperimentManager::Initialise() {
  ++initialised;
  mappedAtInitialise = framework::ManagerRoot::Find()->MappedManagerNames();
}

ScopedEnvironment::~ScopedEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
  if (!saved_.contains(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

namespace {

std::filesystem::path ScratchFor(const ::testing::TestInfo* info) {
  auto path = std::filesystem::temp_directory_path() /
              ("tv_template_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

const char* const kSecretVariables[] = {
    "TV_ADVERTISING_ID_IOS",      "TV_ADVERTISING_SECRET_IOS",     "TV_BANNER_ID_IOS",
    "TV_INTERSTITIAL_ID_IOS",     "TV_REWARDED_ID_IOS",            "TV_ADVERTISING_ID_ANDROID",
    "TV_ADVERTISING_SECRET_ANDROID", "TV_BANNER_ID_ANDROID",       "TV_INTERSTITIAL_ID_ANDROID",
    "TV_REWARDED_ID_ANDROID",     "TV_ATTRIBUTION_API_KEY",        "TV_ATTRIBUTION_API_SECRET"};

}  // namespace

TemplateStartupFixture::TemplateStartupFixture()
    : scratch(ScratchFor(::testing::UnitTest::GetInstance()->current_test_info())) {
  platform::TypeRegistry& r = platform::TypeRegistry::Instance();
  r.Add<GameIdleTemplateInitialiser>();
  r.Add<IdleGameManager>();
  r.Add<StandaloneGameManager>();
  r.Add<GameStoreManager>();
  r.Add<GameExperimentManager>();
  std::ofstream(scratch / "secrets.json") << "{}";
  environment.Set(RuntimeSecrets::FileVariable, (scratch / "secrets.json").string());
  for (const char* variable : kSecretVariables) environment.Set(variable, std::nullopt);
  Config().resourceRoot = TV_RESOURCES;
  Config().dataDir = scratch / "prefs";
  Config().device.persistent_data_path = (scratch / "persistent").string();
  Config().device.locale_country = "US";
  Config().device.locale_language = "en";
  Restart();
}

TemplateStartupFixture::~TemplateStartupFixture() {
  DestroyEngine();
  std::filesystem::remove_all(scratch);
}

std::string TemplateStartupFixture::RepositoryFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(TV_RESOURCES) / path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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

void TemplateStartupFixture::AddRuntimeConfiguration(const std::string& fields) {
  Files().Add("configuration/runtimeconfiguration.asset.json",
              R"({ "kind": "asset", "type": "RuntimeConfiguration", "id": 1, "fields": { )" + fields + " } }");
}

void TemplateStartupFixture::BootEmpty() {
  Files().Add("scenes/Empty.scene.json", R"({ "kind": "scene", "name": "Empty", "objects": [] })");
  Boot("Empty");
}

void TemplateStartupFixture::BootStartup(const std::string& scene) {
  Boot(scene);
  Frame();
}

GameIdleTemplateInitialiser& TemplateStartupFixture::Initialiser() {
  auto* initialiser = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
  if (initialiser == nullptr) throw InvalidOperationException("the start-up scene has no initialiser");
  return *initialiser;
}

std::size_t TemplateStartupFixture::Warnings(const std::string& text) {
  std::size_t count = 0;
  for (const platform::LogEntry& entry : Log().Entries())
    count += entry.type == platform::LogType::Warning && entry.text.find(text) != std::string::npos ? 1 : 0;
  return count;
}

std::vector<std::string> TemplateStartupFixture::MappedManagers() const {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  return root != nullptr ? root->MappedManagerNames() : std::vector<std::string>{};
}

}  // namespace tv::tmpl::testing
