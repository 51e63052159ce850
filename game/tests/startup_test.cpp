// The repository's start-up scene with the game's own types: the template's
// start-up acquires the game's initialiser, experiment manager, store and game
// manager by their names, and the shells answer as this game has them.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/startup/manager_root.hpp"
#include "game/experiments/game_experiment_manager.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/gamemanager/standalone_game_manager.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "game/store/game_store_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "template/configuration/runtime_secrets.hpp"

namespace tv::game::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ProductClass = tmpl::TemplateStoreManager::ProductClass;

// Runs the start-up scene in surroundings of its own and checks which managers it ends up with.
// The fixture gives each test a scratch directory, an empty secrets file and an environment
// without secret variables, and restarts the engine so that it picks these up. A test then calls
// BootStartup, reaches the managers through the initialiser found in the scene, and checks their
// concrete types and answers. Environment changes are recorded as they are made, and the
// destructor puts them back.
class GameStartupTest : public platform::testing::EngineFixture {
 protected:
  // The directory name holds the process id and the test's name, so tests running side by side do
  // not share files. The directory must exist before the secrets file is written into it.
  GameStartupTest()
      : scratch_(std::filesystem::temp_directory_path() /
                 ("tv_game_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // A run that was broken off may have left a directory of the same name, and its saved
    // preferences would change the start.
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    // No developer's secrets leak in: an empty file and no secret variables.
    std::ofstream(scratch_ / "secrets.json") << "{}";
    Environment(tmpl::RuntimeSecrets::FileVariable, (scratch_ / "secrets.json").string());
    for (const char* variable :
         {"TV_ADVERTISING_ID_ANDROID", "TV_ADVERTISING_SECRET_ANDROID", "TV_BANNER_ID_ANDROID",
          "TV_INTERSTITIAL_ID_ANDROID", "TV_REWARDED_ID_ANDROID", "TV_ADVERTISING_ID_IOS",
          "TV_ADVERTISING_SECRET_IOS", "TV_BANNER_ID_IOS", "TV_INTERSTITIAL_ID_IOS", "TV_REWARDED_ID_IOS",
          "TV_ATTRIBUTION_API_KEY", "TV_ATTRIBUTION_API_SECRET"})
      Environment(variable, std::nullopt);
    Config().resourceRoot = TV_RESOURCES;
    Config().dataDir = scratch_ / "prefs";
    Config().device.persistent_data_path = (scratch_ / "persistent").string();
    Config().device.locale_country = "US";
    Config().device.locale_language = "en";
    // The restart comes last, since the engine has to start with the paths, the locale and the
    // environment set above.
    Restart();
  }
  ~GameStartupTest() override {
    // The engine goes first, so that it no longer uses the scratch directory when that is deleted,
    // nor sees the restored variables.
    DestroyEngine();
    // An entry without a value stands for a variable that was not set before, so it is removed
    // again and not set to an empty text.
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::filesystem::remove_all(scratch_);
  }

  void BootStartup() {
    Boot("TemplateStartup");
    // The frame after loading gives the start-up a chance to run before a test looks at its
    // results.
    Frame();
  }
  GameIdleTemplateInitialiser& Initialiser() {
    auto* initialiser = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
    // Throwing ends the test with a clear message, where a null reference would crash the whole
    // test program.
    if (initialiser == nullptr) throw InvalidOperationException("the start-up scene has no game initialiser");
    return *initialiser;
  }
  std::vector<std::string> MappedManagers() const {
    framework::ManagerRoot* root = framework::ManagerRoot::Find();
    // Without a manager root the list is empty, so a check for a name fails in the ordinary way.
    return root != nullptr ? root->MappedManagerNames() : std::vector<std::string>{};
  }

 private:
  void Environment(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change of a variable records its value. A second one would otherwise store
    // the test's own value as the original.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      // The text is copied, because the pointer from getenv may become invalid once the
      // environment is changed.
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

  std::filesystem::path scratch_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(GameStartupTest, TheStartUpSceneAcquiresTheGamesOwnManagers) {
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  const std::vector<std::string> mapped = MappedManagers();
  for (const char* name : {"GameExperimentManager", "GameStoreManager", "IdleGameManager"})
    EXPECT_THAT(mapped, Contains(name));
  // This must stop the test if it fails: with fewer than two names, size() - 2 would wrap around
  // to a huge index.
  ASSERT_GE(mapped.size(), 2u);
  EXPECT_EQ(mapped[mapped.size() - 2], "IdleGameManager") << "the game manager comes last";
  EXPECT_EQ(mapped.back(), "IdleTemplateOpportunityManager") << "with what it acquires";

  // The initialiser hands out a base type, so the cast shows that the game's own class was created
  // and not just one with the right name.
  auto* experiments = dynamic_cast<GameExperimentManager*>(initialiser.gameExperimentManager());
  ASSERT_NE(experiments, nullptr);
  // The links are checked in both directions: the manager knows this initialiser, and both hold
  // the same experiment manager.
  EXPECT_EQ(experiments->BaseTemplateInitialiser(), &initialiser);
  EXPECT_EQ(experiments->ExperimentManager(), initialiser.BaseExperimentManager());
  EXPECT_NE(dynamic_cast<GameStoreManager*>(initialiser.storeManager()), nullptr);
  EXPECT_NE(dynamic_cast<IdleGameManager*>(initialiser.GameManager()), nullptr);
  EXPECT_NE(initialiser.MetaDataStorage(), nullptr) << "the built-in experiments run on the authored game data";
  EXPECT_EQ(initialiser.CurrentExperiment().ModeName(), "Control 1");
}

TEST_F(GameStartupTest, TheGamesStoreHasNoProductsAndNeverAsksItsRules) {
  BootStartup();
  tmpl::TemplateStoreManager& store = *Initialiser().storeManager();
  EXPECT_FALSE(store.Available());
  EXPECT_THAT(store.ProductList(), IsEmpty());
  // The questions about products are answered with empty results and do not throw, although the
  // rules behind them are not implemented.
  EXPECT_THAT(store.ProductsRemainingMap(), IsEmpty());
  for (ProductClass productClass : tmpl::TemplateStoreManager::ProductClasses)
    EXPECT_FALSE(store.HasProductsOfClass(productClass));
  EXPECT_FALSE(store.ShowCombined());
  // The rules themselves are not there to ask.
  EXPECT_THROW(store.GetProductClassCost(ProductClass::Basic), NotImplementedException);
  EXPECT_THROW(store.DefaultCurrency(), NotImplementedException);
  // Currency falls back on DefaultCurrency, so it throws the same exception.
  EXPECT_THROW(store.Currency(), NotImplementedException) << "the default currency is the game's, and it has none";
}

TEST_F(GameStartupTest, TheStandaloneGameManagerHasNoSoundSwitch) {
  BootStartup();
  // The start-up scene brings the idle game manager, so this one is created by hand.
  auto& manager = *platform::SceneObject::Create("StandaloneGameManager")->AddComponent<StandaloneGameManager>();
  EXPECT_THROW(manager.SoundEnabled(), NotImplementedException);
  // Setting the switch throws just as reading it does, so a call cannot be silently ignored.
  EXPECT_THROW(manager.SetSoundEnabled(false), NotImplementedException);
}

}  // namespace
}  // namespace tv::game::testing
