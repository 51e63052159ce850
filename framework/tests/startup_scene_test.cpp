// The authored start-up scene boots into the framework's managers.
#include <cstdlib>
#include <filesystem>

#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/tests/initialiser_test_support.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {
namespace {

// The engine reads the repository's own resources.
class StartupSceneTest : public platform::testing::EngineFixture {
 protected:
  StartupSceneTest() : EngineFixture(WithResources()) {}

  static platform::EngineConfig WithResources() {
    platform::EngineConfig config = DefaultConfig();
    if (const char* root = std::getenv("TV_SOURCE_ROOT"))
      config.resourceRoot = std::filesystem::path(root) / "resources";
    return config;
  }
};

TEST_F(StartupSceneTest, TheFirstSceneOfTheProjectAcquiresTheFrameworkManagers) {
  if (std::getenv("TV_SOURCE_ROOT") == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  Boot();
  Frame();

  auto* initialiser = platform::SceneObject::FindFirstOfType<FrameworkStartupInitialiser>();
  ASSERT_NE(initialiser, nullptr);
  EXPECT_EQ(initialiser->sceneObject().scene()->name(), "Startup");
  EXPECT_TRUE(initialiser->activated());
  ASSERT_NE(ManagerRoot::Find(), nullptr);
  EXPECT_THAT(ManagerRoot::Find()->MappedManagerNames(),
              ElementsAre("DebugLoggingConfigurationManager", "ExecutionManager", "NotificationManager",
                          "DebugManager", "StatusLoggingManager", "StartupSaveGameManager"));
  EXPECT_EQ(Log().Count(platform::LogType::Exception), 0u);
  EXPECT_EQ(Log().Count(platform::LogType::Error), 0u);
}

}  // namespace
}  // namespace tv::framework::testing
