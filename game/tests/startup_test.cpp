// The repository's start-up scene with the game's own types: the template's
// start-up acquires the game's initialiser, experiment manager, store and game
// manager by their names, and the shells answer as this game has them.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "framework/startup/manager_root.hpp"
#include "game/experiments/game_experiment_manager.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/gamemanager/standalone_game_manager.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "game/store/game_store_manager.hpp"
#include "game/tests/game_fixture.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::game::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ProductClass = tmpl::TemplateStoreManager::ProductClass;

using GameStartupTest = GameFixture;

TEST_F(GameStartupTest, TheStartUpSceneAcquiresTheGamesOwnManagers) {
  BootStartup();
  GameIdleTemplateInitialiser& initialiser = Initialiser();
  const std::vector<std::string> mapped = MappedManagers();
  for (const char* name : {"GameExperimentManager", "GameStoreManager", "IdleGameManager"})
    EXPECT_THAT(mapped, Contains(name));
  ASSERT_GE(mapped.size(), 2u);
  EXPECT_EQ(mapped[mapped.size() - 2], "IdleGameManager") << "the game manager comes last";
  EXPECT_EQ(mapped.back(), "IdleTemplateOpportunityManager") << "with what it acquires";

  auto* experiments = dynamic_cast<GameExperimentManager*>(initialiser.gameExperimentManager());
  ASSERT_NE(experiments, nullptr);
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
  EXPECT_THAT(store.ProductsRemainingMap(), IsEmpty());
  for (ProductClass productClass : tmpl::TemplateStoreManager::ProductClasses)
    EXPECT_FALSE(store.HasProductsOfClass(productClass));
  EXPECT_FALSE(store.ShowCombined());
  // The rules themselves are not there to ask.
  EXPECT_THROW(store.GetProductClassCost(ProductClass::Basic), NotImplementedException);
  EXPECT_THROW(store.DefaultCurrency(), NotImplementedException);
  EXPECT_THROW(store.Currency(), NotImplementedException) << "the default currency is the game's, and it has none";
}

TEST_F(GameStartupTest, TheStandaloneGameManagerHasNoSoundSwitch) {
  BootStartup();
  auto& manager = *platform::SceneObject::Create("StandaloneGameManager")->AddComponent<StandaloneGameManager>();
  EXPECT_THROW(manager.SoundEnabled(), NotImplementedException);
  EXPECT_THROW(manager.SetSoundEnabled(false), NotImplementedException);
}

}  // namespace
}  // namespace tv::game::testing
