// The main job's upgrade buyer: every 15 s of game time it buys the cheapest
// upgrade the player can afford, as a player would: it finds that upgrade's
// button on the main menu and injects a tap at the centre of the button's
// widget on the screen. Nothing is bought directly; a tap the UI does not take
// buys nothing.
//
//   tv::app::UpgradeBot bot;
//   for (...) { bot.Step(engine); engine.Step(dt); }
//   bot.Line();   // "upgrades: bought=7 taps=8 missed=0"
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::app {

class UpgradeBot {
 public:
  static constexpr double kInterval = 15.0;

  explicit UpgradeBot(double interval = kInterval) : interval_(interval) {}
  ~UpgradeBot();
  UpgradeBot(const UpgradeBot&) = delete;
  UpgradeBot& operator=(const UpgradeBot&) = delete;

  // Once a frame, before the engine steps: taps when the next purchase is due.
  void Step(platform::Engine& engine);

  // Upgrades the economy reported bought while the bot watched (only the bot buys in the job).
  int upgrades() const { return upgrades_; }
  int taps() const { return taps_; }
  // Due moments at which nothing affordable had a button on the screen.
  int missed() const { return missed_; }
  std::string Line() const;

 private:
  // The economy's upgrade events, once it exists.
  void Watch(tmpl::IdleTemplateGameManager& economy);
  void OnUpgrade(tmpl::IdleUpgrade upgrade, std::int32_t level);
  // Taps the cheapest affordable upgrade's widget; false when there was none to tap.
  bool TapCheapest(platform::Engine& engine, tmpl::IdleTemplateGameManager& economy);

  double interval_;
  double nextAt_ = -1;
  int upgrades_ = 0;
  int taps_ = 0;
  int missed_ = 0;
  platform::Ref<tmpl::IdleTemplateGameManager> watched_;
};

}  // namespace tv::app
