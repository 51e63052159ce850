// The authored start-up scene boots into every layer's managers.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/social/social_sign_in_manager.hpp"
#include "app/startup/app_startup_initialiser.hpp"
#include "app/ui/app_ui_manager.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/sdk/social_login_sdk.hpp"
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
                          "StartupSaveGameManager", "FileManager", "CacheManager", "TouchManager",
                          "ScreenCaptureManager", "KeyboardManager", "AppUiManager", "SocialManager",
                          "LocalNotificationManager", "SocialSignInManager"));
  // The asset scene arrives a frame later and becomes the active scene.
  Step();
  EXPECT_EQ(initialiser->assetSceneName, "StartupAssets");
  ASSERT_NE(initialiser->assetScene(), nullptr);
  EXPECT_EQ(initialiser->assetScene()->Name(), "StartupAssets");
  EXPECT_EQ(engine().GetScenes().ActiveScene().name(), "StartupAssets");
  // The demo panel loads within the asset stage, which then ends.
  EXPECT_TRUE(engine().RunUntil([] { return !ManagerRoot::Find()->GetManager<SceneManager>().Busy(); }, 2.0));
  EXPECT_EQ(ReadText(DataFolder() / "Data" / "Shipped" / "Welcome").rfind("Welcome to Tarvolin Workout.", 0), 0u)
      << "the shipped note reaches the download cache";
  // The application's UI manager opens the demo panel with the start-up assets.
  auto& ui = ManagerRoot::Find()->GetManager<AppUiManager>();
  ASSERT_TRUE(engine().RunUntil([&] { return ui.DemoPanel() != nullptr && !ui.InputBlocked(); }, 2.0));
  EXPECT_THAT(ui.OpenPanelNames(), ElementsAre("uiscene_demo"));
  EXPECT_EQ(ui.DemoPanel()->Name(), "uiscene_demo");
  Frame();
  EXPECT_TRUE(ui.IsScreenOccluded()) << "the demo's top bar is an occluder";
  EXPECT_EQ(Log().Count(platform::LogType::Exception), 0u);
  EXPECT_EQ(Log().Count(platform::LogType::Error), 0u);
}

// The shipped stand-in answers: the job's sign-in waits for the SDK to start,
// signs in, passes the do-not-sell choice on and loads the three friends.
TEST_F(StartupSceneTest, TheStartUpSignsInThroughTheStandInAndLoadsTheFriends) {
  const char* root = std::getenv("TV_SOURCE_ROOT");
  if (root == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  Override(SocialSignInManager::DoNotSell(), true);
  std::ifstream in(std::filesystem::path(root) / "resources" / "sim" / "social_login.json");
  auto& sdk = platform::SocialLoginSdk::Of(engine());
  sdk.Configure(platform::SocialLoginConfigFromJson(nlohmann::json::parse(in)));
  Boot();
  Frame();
  auto& signIn = ManagerRoot::Find()->GetManager<SocialSignInManager>();
  EXPECT_FALSE(signIn.Summary().signInAttempted) << "the SDK is still starting";
  EXPECT_TRUE(signIn.Summary().doNotSell);
  ASSERT_TRUE(sdk.DataProcessingOptions().has_value());
  EXPECT_THAT(sdk.DataProcessingOptions()->options, ElementsAre("LDU"));
  EXPECT_TRUE(engine().RunUntil([&] { return signIn.Summary().finished && signIn.Summary().detailsArrived; }, 5.0));
  const SocialSummary summary = signIn.Summary();
  EXPECT_TRUE(summary.signedIn);
  EXPECT_TRUE(summary.friendsLoaded);
  EXPECT_EQ(summary.friends, 3u);
  EXPECT_FALSE(summary.notificationsEnabled);
  EXPECT_FALSE(summary.notificationsActivated);
  EXPECT_EQ(sdk.LoginRequests().size(), 1u);
  EXPECT_EQ(Log().Count(platform::LogType::Error), 0u);
}

}  // namespace
}  // namespace tv::app::testing
