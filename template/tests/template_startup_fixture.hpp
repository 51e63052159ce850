// The template's start-up as a test boots it: the repository's resources (the
// start-up scene, the splash, the configuration assets) with the test's own
// files layered over them, a data folder of the test's own, and the managers
// the game would supply as small stand-ins registered under the game's names.
// The secrets come from an empty file of the test's, with every secret
// variable of the environment cleared, so a developer's real ones never leak
// in; the culture is put back at the end.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/managers/manager.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/test_environment.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/gamemanager/standalone_template_game_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"
#include "template/store/template_store_manager.hpp"

namespace tv::tmpl::testing {

// The game's initialiser, as the start-up scene names it: the idle initialiser, nothing added.
class GameIdleTemplateInitialiser final : public IdleTemplateInitialiser {
  TV_REFLECTABLE(GameIdleTemplateInitialiser);

 public:
  GameIdleTemplateInitialiser() = default;
};

// The game's managers, as the start-up scene names them.
class IdleGameManager final : public IdleTemplateGameManager {
  TV_REFLECTABLE(IdleGameManager);

 public:
  IdleGameManager() = default;

  // ---- the idle tier's hooks ----
  PatchMode PreferencePatchMode() const override { return PatchMode::None; }

  // ---- the game-manager tiers' hooks ----
  // The stand-in asks for no adverts: the suites on it check start-up,
  // analytics and the economy, and adverts loading on the engine's network
  // would interleave with what they log. The advert policy has suites of its own.
  bool AllowRequestAdvert(AdType type) const override {
    (void)type;
    return false;
  }
};

class StandaloneGameManager final : public StandaloneTemplateGameManager {
  TV_REFLECTABLE(StandaloneGameManager);

 public:
  StandaloneGameManager() = default;

  // ---- the game-manager tiers' abstract hooks ----
  bool SoundEnabled() const override { return soundEnabled; }
  void SetSoundEnabled(bool enabled) override { soundEnabled = enabled; }
  bool soundEnabled = true;
};

// A store whose catalogue and class rules the test sets; with no catalogue
// (the default) it is the game's store without products.
class GameStoreManager final : public TemplateStoreManager {
  TV_REFLECTABLE(GameStoreManager);

 public:
  struct ClassRules {
    std::int32_t cost = IndividualCost;
    bool available = true;
    bool combined = false;
    SelectMode selectMode = SelectMode::None;
    PageMode pageMode = PageMode::Nine;
  };
  using CatalogueMaker = std::function<std::optional<Catalogue>(GameStoreManager&)>;

  GameStoreManager() = default;

  std::int32_t GetProductClassCost(ProductClass productClass) override { return rules[productClass].cost; }
  std::string GetProductClassTitle(ProductClass productClass) override;
  std::string GetProductClassSubtitle(ProductClass productClass) override;
  std::string CombinedMenuSubtitle() override { return "combined"; }
  std::string GetProductClassMenuSubtitle(ProductClass productClass) override;
  bool IsProductClassAvailable(ProductClass productClass) override { return rules[productClass].available; }
  bool UseCombinedButtonForProductClass(ProductClass productClass) override { return rules[productClass].combined; }
  SelectMode GetProductClassSelectMode(ProductClass productClass) override { return rules[productClass].selectMode; }
  PageMode GetProductClassPageMode(ProductClass productClass) override { return rules[productClass].pageMode; }
  platform::AssetRef<platform::SceneObject> GetPurchaseEffectObject(ProductClass) override { return {}; }
  bool ShowPurchaseEffect(ProductClass) override { return false; }
  std::int32_t DefaultCurrency() override { return defaultCurrency; }
  std::int32_t RewardCurrency() override { return rewardCurrency; }
  std::optional<Catalogue> Activate() override;

  std::map<ProductClass, ClassRules> rules;
  CatalogueMaker catalogue;
  std::int32_t defaultCurrency = 0;
  std::int32_t rewardCurrency = 0;
  int activations = 0;
};

// Counts the template's call for the game's variables and what was mapped by then.
class GameExperimentManager final : public framework::Manager, public IGameExperimentManager {
  TV_REFLECTABLE(GameExperimentManager);

 public:
  GameExperimentManager() = default;
  void Initialise() override;

  int initialised = 0;
  std::vector<std::string> mappedAtInitialise;
};

using ScopedEnvironment = platform::testing::ScopedEnvironment;

class TemplateStartupFixture : public platform::testing::EngineFixture {
 protected:
  static constexpr const char* kScene = "TemplateStartup";

  TemplateStartupFixture();
  ~TemplateStartupFixture() override;

  // The repository's own file, as text.
  static std::string RepositoryFile(const std::string& path);
  // The start-up scene with `fields` (a JSON object's members, without braces)
  // added to the initialiser's authored fields, as the file "scenes/<name>".
  void AddStartupScene(const std::string& extraFields, const std::string& extraObjects = {},
                       const std::string& name = kScene, const std::string& initialiserType = "GameIdleTemplateInitialiser");
  // The runtime configuration with `fields` (members without braces) in place
  // of the repository's.
  void AddRuntimeConfiguration(const std::string& fields);

  // ---- the main menu's panel scene ----
  // What AddMainMenuScene authors besides every node of the panel data.
  struct MainMenuSceneOptions {
    // The bank section's secondary panel data.
    bool bankSection = false;
    // A field of the panel data left unassigned ("menu.field" for a popup's).
    std::string omittedField;
  };
  // "uiscene_idle" as a scene of panel data only (no widgets): one node per
  // field of the main menu's panel data, each with the field's name as its
  // identifier; the menu lists clone one cell of the button template nodes;
  // buttons take every press (no single-touch gate).
  void AddMainMenuScene(const MainMenuSceneOptions& options);
  void AddMainMenuScene() { AddMainMenuScene(MainMenuSceneOptions{}); }

  // Boots a scene with nothing in it.
  void BootEmpty();
  // Boots the start-up scene and plays the first frame (the acquisition cycle).
  void BootStartup(const std::string& scene = kScene);
  GameIdleTemplateInitialiser& Initialiser();
  std::vector<std::string> MappedManagers() const;
  // Warnings logged since the last Log().Clear() whose text holds `text`.
  std::size_t Warnings(const std::string& text);
  // The engine's own store, whatever the save store is doing.
  platform::PrefStore& Prefs() { return engine().Prefs(); }

  const std::filesystem::path scratch;
  ScopedEnvironment environment;

 private:
  platform::ScopedCurrentCulture culture_{platform::Culture::Current()};
};

}  // namespace tv::tmpl::testing
