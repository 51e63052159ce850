// The authored start-up scene boots into every layer's managers.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup/app_startup_initialiser.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::app::testing {
namespace {

using framework::ManagerRoot;
using framework::SceneManager;
using ::testing::ElementsAre;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The engine reads the repository's own resources and keeps its files in a
// folder of the test's own.
class StartupSceneTest : public platform::testing::EngineFixture {
 protected:
  StartupSceneTest() : EngineFixture(WithResources()) {}
  ~StartupSceneTest() override {
    DestroyEngine();
    std::filesystem::remove_all(DataFolder());
  }

  static std::filesystem::path DataFolder() {
    return std::filesystem::temp_directory_path() / ("tv_startup_" + std::to_string(::getpid()));
  }
  static platform::EngineConfig WithResources() {
    platform::EngineConfig config = DefaultConfig();
    if (const char* root = std::getenv("TV_SOURCE_ROOT"))
      config.resourceRoot = std::filesystem::path(root) / "resources";
    std::filesystem::remove_all(DataFolder());
    config.device.persistent_data_path = DataFolder().string();
    return config;
  }
};

TEST_F(StartupSceneTest, TheFirstSceneOfTheProjectAcquiresEveryLayersManagers) {
  if (std::getenv("TV_SOURCE_ROOT") == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  Boot();
  Frame();

  auto* initialiser = platform::SceneObject::FindFirstOfType<AppStartupInitialiser>();
  ASSERT_NE(initialiser, nullptr);
  EXPECT_EQ(initialiser->sceneObject().scene()->name(), "Startup");
  EXPECT_TRUE(initialiser->activated());
  ASSERT_NE(ManagerRoot::Find(), nullptr);
  EXPECT_THAT(ManagerRoot::Find()->MappedManagerNames(),
              ElementsAre("DebugLoggingConfigurationManager", "ExecutionManager", "NotificationManager",
                          "SceneManager", "AssetManager", "DebugManager", "StatusLoggingManager",
                          "StartupSaveGameManager", "FileManager", "CacheManager", "WorkoutAdvertManager"));
  // The asset scene arrives a frame later and becomes the active scene.
  Step();
  EXPECT_EQ(initialiser->assetSceneName, "StartupAssets");
  ASSERT_NE(initialiser->assetScene(), nullptr);
  EXPECT_EQ(initialiser->assetScene()->Name(), "StartupAssets");
  EXPECT_EQ(engine().GetScenes().ActiveScene().name(), "StartupAssets");
  EXPECT_FALSE(ManagerRoot::Find()->GetManager<SceneManager>().Busy());
  EXPECT_EQ(ReadText(DataFolder() / "Data" / "Shipped" / "Welcome").rfind("Welcome to Tarvolin Workout.", 0), 0u)
      << "the shipped note reaches the download cache";
  EXPECT_EQ(Log().Count(platform::LogType::Exception), 0u);
  EXPECT_EQ(Log().Count(platform::LogType::Error), 0u);
}

}  // namespace
}  // namespace tv::app::testing
