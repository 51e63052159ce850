/*
 * Starts an engine on the game's own resources for a test and gives that test its hands on the
 * running game. The constructor settles device, secrets and resource root first and restarts the
 * engine after that; the boot helpers then advance it frame by frame. The lookups search the live
 * scene objects afresh on every call, so they belong after a boot: the two that answer a reference
 * throw when nothing is found, while the manager names come back as an empty list.
 */
#include "game/tests/game_fixture.hpp"

#include <cstdlib>
#include <fstream>

#include "framework/startup/manager_root.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/configuration/runtime_secrets.hpp"

namespace tv::game::testing {

GameFixture::GameFixture() : scratch(platform::testing::FreshTestFolder("tv_game")) {
  platform::testing::UseTestDevice(Config(), scratch);
  platform::testing::UseEmptySecrets(environment_, scratch, tmpl::RuntimeSecrets::FileVariable, tmpl::RuntimeSecrets::EnvironmentVariables());
  Config().resourceRoot = TV_RESOURCES;
  // The restart comes last of the engine settings, so that the engine comes up with the device,
  // secrets and resource root set above.
  Restart();
  if (!RepositoryHas("scenes/GameScene.scene.json")) AddContentScene(IdleGameManager::GameSceneName, "");
}

GameFixture::~GameFixture() {
  // The engine goes down before its data folder is deleted, so nothing in it still works on files
  // that are vanishing.
  DestroyEngine();
  std::filesystem::remove_all(scratch);
}

void GameFixture::BootStartup() {
  Boot(kStartupScene);
  Frame();
}

bool GameFixture::BootUntilStarted(int maximumFrames) {
  BootStartup();
  for (int frame = 0; frame < maximumFrames; ++frame) {
    // Asked before each frame, so a game that has already started costs no further frame; with
    // maximumFrames 0 the loop is skipped and the return below decides.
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
  // Looks at the disk and not at the layered files, so a scene added with AddContentScene does not
  // count as the repository's.
  return std::filesystem::exists(std::filesystem::path(TV_RESOURCES) / path);
}


}  // namespace tv::game::testing
