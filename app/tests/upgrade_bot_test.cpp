// The main job's upgrade buyer on the project's own start-up: it buys through
// the main menu's widgets, one upgrade per interval, always the cheapest the
// player can afford, and nothing while the screen is covered or nothing is
// affordable.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "app/tests/project_fixture.hpp"
#include "app/ui/upgrade_bot.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/menu/main_menu_buttons.hpp"
#include "template/menu/main_menu_panel.hpp"

namespace tv::app::testing {
namespace {

using MainMenuPanel = tmpl::IdleTemplateGameManager::MainMenuPanel;

class UpgradeBotTest : public ProjectFixture {
 protected:
  UpgradeBotTest() : ProjectFixture("tv_upgrade_bot") {}

  // Boots the project's start-up and plays until the main menu shows unhidden.
  tmpl::IdleTemplateGameManager& Start() {
    Restart();
    Boot();
    Frame();  // the acquisition cycle
    auto* initialiser = platform::SceneObject::FindFirstOfType<game::GameIdleTemplateInitialiser>();
    if (initialiser == nullptr || initialiser->GameManager() == nullptr) throw InvalidOperationException("no game");
    tmpl::IdleTemplateGameManager& economy = *initialiser->GameManager();
    engine().RunUntil(
        [&economy] {
          return economy.mainMenuPanel() != nullptr && platform::SceneObject::FindByName("LogoSplash(Clone)") == nullptr;
        },
        10.0);
    if (economy.mainMenuPanel() == nullptr) throw InvalidOperationException("no main menu");
    return economy;
  }

  // Plays `seconds` with the bot stepping before every frame.
  void Play(UpgradeBot& bot, double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      bot.Step(engine());
      Frame();
    }
  }

  // The cheapest upgrade of the bottom menu's that the balance pays for now.
  static tmpl::IdleUpgrade Cheapest(tmpl::IdleTemplateGameManager& economy, const MainMenuPanel& panel) {
    double cheapest = std::numeric_limits<double>::infinity();
    tmpl::IdleUpgrade found{};
    for (const auto& [upgrade, button] : panel.upgradeButtonMap) {
      if (!economy.CanUpgrade(upgrade, 0, 0)) continue;
      const double cost = economy.GetUpgradeCost(upgrade, 0, 0);
      if (cost < cheapest) {
        cheapest = cost;
        found = upgrade;
      }
    }
    return found;
  }
};

TEST_F(UpgradeBotTest, EveryIntervalTheCheapestAffordableUpgradeIsBoughtThroughItsButton) {
  if (!HasSources()) GTEST_SKIP() << "TV_SOURCE_ROOT is not set";
  tmpl::IdleTemplateGameManager& economy = Start();
  const MainMenuPanel& panel = *economy.mainMenuPanel();
  UpgradeBot bot;

  // Nothing is affordable on a new save: the bot finds nothing to tap.
  economy.SetCurrency(0);
  Play(bot, UpgradeBot::kInterval + 1);
  EXPECT_EQ(bot.upgrades(), 0);
  EXPECT_EQ(bot.taps(), 0);
  EXPECT_EQ(bot.missed(), 1);

  economy.SetCurrency(1e9);
  for (int purchase = 1; purchase <= 3; ++purchase) {
    SCOPED_TRACE("purchase " + std::to_string(purchase));
    const tmpl::IdleUpgrade expected = Cheapest(economy, panel);
    const std::int32_t before = economy.GetUpgradeLevel(expected, 0, 0);
    Play(bot, UpgradeBot::kInterval);
    EXPECT_EQ(bot.taps(), purchase);
    EXPECT_EQ(bot.upgrades(), purchase);
    EXPECT_EQ(economy.GetUpgradeLevel(expected, 0, 0), before + 1);
  }
  EXPECT_EQ(bot.Line(), "upgrades: bought=3 taps=3 missed=1");
}

}  // namespace
}  // namespace tv::app::testing
