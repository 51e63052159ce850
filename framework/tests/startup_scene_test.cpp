// The authored start-up scene boots into the framework's managers.
#include <cstdlib>
#include <filesystem>

#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/register_types.hpp"
#include "framework/tests/files_fixture.hpp"
#include "framework/tests/initialiser_test_support.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::framework::testing {
namespace {

TEST(StartupSceneTest, TheFirstSceneOfTheProjectAcquiresTheFrameworkManagers) {
  const char* root = std::getenv("TV_SOURCE_ROOT");
  // The test reads the project's real resources, so without their root folder it is skipped rather
  // than failed.
  if (root == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  auto& registry = platform::TypeRegistry::Instance();
  registry.ResetForTests();
  RegisterTypes(registry);
  // The log capture and the scratch folder are declared before the engine. Locals are destroyed in
  // reverse, so both outlast it, and the start-up messages are captured as well.
  platform::ScopedLogCapture log;
  ScratchFolder data;
  platform::EngineConfig config;
  config.resourceRoot = std::filesystem::path(root) / "resources";
  config.workerThreads = 1;
  // Points saved data at the scratch folder, so that the file list below holds only what this run
  // wrote.
  config.device.persistent_data_path = data.path().string();
  platform::Engine engine(config);
  engine.Boot();
  engine.Step(1.0 / 60);

  auto* initialiser = platform::SceneObject::FindFirstOfType<FrameworkStartupInitialiser>();
  ASSERT_NE(initialiser, nullptr);
  EXPECT_EQ(initialiser->sceneObject().scene()->name(), "Startup");
  EXPECT_TRUE(initialiser->activated());
  ASSERT_NE(ManagerRoot::Find(), nullptr);
  // Checks order as well as content: a manager added, dropped or moved in the start-up fails here.
  EXPECT_THAT(ManagerRoot::Find()->MappedManagerNames(),
              ElementsAre("DebugLoggingConfigurationManager", "ExecutionManager", "NotificationManager",
                          "StartupSaveGameManager", "FileManager", "CacheManager"));
  // The first frame activates the managers; the note is looked for after this second one.
  engine.Step(1.0 / 60);
  EXPECT_THAT(data.Files(), ElementsAre("Data/Shipped/Welcome")) << "the shipped note reaches the cache";
  EXPECT_EQ(log->Count(platform::LogType::Exception), 0u);
  EXPECT_EQ(log->Count(platform::LogType::Error), 0u);
}

}  // namespace
}  // namespace tv::framework::testing
