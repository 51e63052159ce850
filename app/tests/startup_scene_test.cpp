// The project's first scene is the game's start-up: it boots the template's
// start-up into the template's and the game's managers; the job's own drivers
// work on what it acquired.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/social/social_sign_in.hpp"
#include "app/tests/project_fixture.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/sdk/social_login_sdk.hpp"

namespace tv::app::testing {
namespace {

using framework::ManagerRoot;
using framework::SceneManager;
using ::testing::ElementsAre;

// The engine reads the repository's own resources and keeps its files in a
// folder of the test's own.
class StartupSceneTest : public ProjectFixture {
 protected:
  StartupSceneTest() : ProjectFixture("tv_startup") {}
  static game::GameIdleTemplateInitialiser* Initialiser() {
    return platform::SceneObject::FindFirstOfType<game::GameIdleTemplateInitialiser>();
  }
};

TEST_F(StartupSceneTest, TheFirstSceneOfTheProjectBootsTheTemplateIntoItsManagersInOrder) {
  if (!HasSources()) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  Config().device.launch_intent_data = "kxworkout://slink?_p=launch";
  Restart();
  Boot();
  Frame();

  game::GameIdleTemplateInitialiser* initialiser = Initialiser();
  ASSERT_NE(initialiser, nullptr);
  EXPECT_EQ(initialiser->sceneObject().scene()->name(), "TemplateStartup");
  EXPECT_TRUE(initialiser->activated());
  ASSERT_NE(ManagerRoot::Find(), nullptr);
  EXPECT_THAT(ManagerRoot::Find()->MappedManagerNames(),
              ElementsAre("IdleTemplateExperimentManager", "DebugLoggingConfigurationManager", "ExecutionManager",
                          "NotificationManager", "SceneManager", "AssetManager", "DebugManager",
                          "TemplateSaveGameManager", "FileManager", "CacheManager", "TemplateDataManager",
                          "TemplateUiManager", "TemplateAnalyticsManager", "GameExperimentManager", "SocialManager",
                          "ScreenCaptureManager", "LocalNotificationManager", "GameStoreManager", "KeyboardManager",
                          "UiRenderTextureManager", "TouchManager", "TemplateAdvertManager", "IdleGameManager",
                          "IdleTemplateOpportunityManager"));
  EXPECT_TRUE(initialiser->FirstSession());
  EXPECT_EQ(initialiser->CurrentExperiment().ModeName(), "Control 1");
  EXPECT_EQ(initialiser->Segment(), "t1_day1") << "the authored segment of a first day in the US";
  ASSERT_EQ(initialiser->deepLinkList().size(), 1u) << "the launch intent's link";
  EXPECT_EQ(initialiser->deepLinkList()[0].OriginalString(), "kxworkout://slink?_p=launch");

  // The asset scene arrives a frame later and becomes the active scene; then the asset stage ends.
  Step();
  ASSERT_NE(initialiser->assetScene(), nullptr);
  EXPECT_EQ(initialiser->assetScene()->Name(), "StartupAssets");
  EXPECT_EQ(engine().GetScenes().ActiveScene().name(), "StartupAssets");
  EXPECT_TRUE(engine().RunUntil([] { return !ManagerRoot::Find()->GetManager<SceneManager>().Busy(); }, 2.0));
  EXPECT_EQ(Log().Count(platform::LogType::Exception), 0u);
  EXPECT_EQ(Log().Count(platform::LogType::Error), 0u);
}

// The shipped stand-in answers: the job's sign-in waits for the start-up and
// the SDK, passes the do-not-sell choice on, signs in and loads the three friends.
TEST_F(StartupSceneTest, TheJobSignsInThroughTheGamesSocialManagerAndLoadsTheFriends) {
  const char* root = std::getenv("TV_SOURCE_ROOT");
  if (root == nullptr) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  std::ifstream in(std::filesystem::path(root) / "resources" / "sim" / "social_login.json");
  auto& sdk = platform::SocialLoginSdk::Of(engine());
  sdk.Configure(platform::SocialLoginConfigFromJson(nlohmann::json::parse(in)));
  SocialSignIn signIn(true);
  signIn.Poll();
  EXPECT_FALSE(signIn.Started()) << "nothing to sign in with before the start-up";
  Boot();
  signIn.Poll();
  EXPECT_FALSE(signIn.Started()) << "the cycle has not run yet";
  Frame();
  signIn.Poll();
  ASSERT_TRUE(signIn.Started());
  EXPECT_FALSE(signIn.Summary().signInAttempted) << "the SDK is still starting";
  EXPECT_TRUE(signIn.Summary().doNotSell);
  ASSERT_TRUE(sdk.DataProcessingOptions().has_value());
  EXPECT_THAT(sdk.DataProcessingOptions()->options, ElementsAre("LDU"));
  EXPECT_TRUE(engine().RunUntil(
      [&] {
        signIn.Poll();
        return signIn.Summary().finished && signIn.Summary().detailsArrived;
      },
      5.0));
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
