#include "game/tests/game_fixture.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "framework/startup/manager_root.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/configuration/runtime_secrets.hpp"

namespace tv::game::testing {
namespace {

std::filesystem::path ScratchFor(const ::testing::TestInfo* info) {
  auto path = std::filesystem::temp_directory_path() /
              ("tv_game_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

const char* const kSecretVariables[] = {
    "TV_ADVERTISING_ID_ANDROID", "TV_ADVERTISING_SECRET_ANDROID", "TV_BANNER_ID_ANDROID",
    "TV_INTERSTITIAL_ID_ANDROID", "TV_REWARDED_ID_ANDROID", "TV_ADVERTISING_ID_IOS",
    "TV_ADVERTISING_SECRET_IOS", "TV_BANNER_ID_IOS", "TV_INTERSTITIAL_ID_IOS",
    "TV_REWARDED_ID_IOS", "TV_ATTRIBUTION_API_KEY", "TV_ATTRIBUTION_API_SECRET"};

}  // namespace

GameFixture::GameFixture() : scratch(ScratchFor(::testing::UnitTest::GetInstance()->current_test_info())) {
  std::ofstream(scratch / "secrets.json") << "{}";
  Environment(tmpl::RuntimeSecrets::FileVariable, (scratch / "secrets.json").string());
  for (const char* variable : kSecretVariables) Environment(variable, std::nullopt);
  Config().resourceRoot = TV_RESOURCES;
  Config().dataDir = scratch / "prefs";
  Config().device.persistent_data_path = (scratch / "persistent").string();
  Config().device.locale_country = "US";
  Config().device.locale_language = "en";
  Restart();
  if (!RepositoryHas("scenes/GameScene.scene.json")) AddContentScene(IdleGameManager::GameSceneName, "");
}

GameFixture::~GameFixture() {
  DestroyEngine();
  for (const auto& [name, value] : savedEnvironment_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  std::filesystem::remove_all(scratch);
}

void GameFixture::BootStartup() {
  Boot(kStartupScene);
  Frame();
}

bool GameFixture::BootUntilStarted(int maximumFrames) {
  BootStartup();
  for (int frame = 0; frame < maximumFrames; ++frame) {
    if (GameManager().GameStarted()) return true;
    Frame();
  }
  return GameManager().GameStarted();
}

GameIdleTemplateInitialiser& GameFixture::Initialiser() {
  auto* initialiser = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
  if (initialiser == nullptr) throw InvalidOperationException("the start-up scene has no game initialiser");
  return *initialiser;
}

IdleGameManager& GameFixture::GameManager() {
  auto* manager = platform::SceneObject::FindFirstOfType<IdleGameManager>();
  if (manager == nullptr) throw InvalidOperationException("no game manager was acquired");
  return *manager;
}

std::vector<std::string> GameFixture::MappedManagers() const {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  return root != nullptr ? root->MappedManagerNames() : std::vector<std::string>{};
}

void GameFixture::AddContentScene(const std::string& name, const std::string& objects) {
  Files().Add("scenes/" + name + ".scene.json",
              R"({ "kind": "scene", "name": ")" + name + R"(", "objects": [ )" + objects + " ] }");
}

bool GameFixture::RepositoryHas(const std::string& path) {
  return std::filesystem::exists(std::filesystem::path(TV_RESOURCES) / path);
}

void GameFixture::Environment(const std::string& name, const std::optional<std::string>& value) {
  if (!savedEnvironment_.contains(name)) {
    const char* old = std::getenv(name.c_str());
    savedEnvironment_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

}  // namespace tv::game::testing
