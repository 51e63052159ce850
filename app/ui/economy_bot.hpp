// The main job's player of what the economy offers, until the main menu's
// popups do it: it collects the earnings of the time away that the start of
// the game pays (through the offline video when one can be shown, as a player
// who wants the bonus; plainly after a few seconds without one), levels up
// whenever a level-up is available, and at its moments (10 s after the game
// started, then every 15 s) accepts one opportunity on offer: the multiplier
// (or its exchange) first, then the boost, then a reward.
//
//   EconomyBot bot;                 // bot.TurnOff() when a script plays
//   for (...) { bot.Poll(engine); engine.Step(dt); }
//   bot.Read();                     // before the engine goes
//   puts(bot.Line().c_str());       // "economy: level=3 levelups=2 world=0 offers=1 offline=-"
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/object.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::platform {
class Engine;
}  // namespace tv::platform

namespace tv::app {

class EconomyBot {
 public:
  static constexpr double kFirstOfferAt = 10;
  static constexpr double kOfferInterval = 15;
  // How long the offline earnings wait for the offline video to become available.
  static constexpr double kOfflineVideoWait = 3;

  EconomyBot() = default;
  EconomyBot(const EconomyBot&) = delete;
  EconomyBot& operator=(const EconomyBot&) = delete;
  ~EconomyBot();

  // From now on it levels up and accepts nothing (the user's script plays);
  // it still collects the offline earnings, which nothing else would.
  void TurnOff() { plays_ = false; }
  // Before each frame.
  void Poll(platform::Engine& engine);
  // Before the engine goes: the level and world the economy ends with.
  void Read();

  // As the main menu shows it: from 1.
  std::int32_t level() const { return level_; }
  std::int32_t world() const { return world_; }
  int levelUps() const { return levelUps_; }
  int offers() const { return offers_; }
  // The absence the start paid through the popup, and what was credited for it.
  std::int32_t offlineSeconds() const { return offlineSeconds_; }
  double offlineCredited() const { return offlineCredited_; }
  bool offlineVideo() const { return offlineVideo_; }
  std::string Line() const;
  nlohmann::ordered_json Json() const;

 private:
  using ChangePtr = tmpl::IdleTemplateGameManager::DeferredCurrencyChangePtr;
  void Follow(tmpl::IdleTemplateGameManager& economy);
  void OnOfflineHasEnded(std::int32_t duration, const ChangePtr& change);
  void Collect(double now, tmpl::IdleTemplateGameManager& economy);
  void Credit(const ChangePtr& change);
  bool AcceptOne(tmpl::IdleTemplateGameManager& economy);

  bool plays_ = true;
  platform::Ref<tmpl::IdleTemplateGameManager> economy_;
  // The offline popup's change until collected, and when it came.
  ChangePtr offline_;
  double offlineAt_ = -1;
  bool offlineAsked_ = false;
  double nextOfferAt_ = -1;
  std::int32_t level_ = 0;
  std::int32_t world_ = 0;
  int levelUps_ = 0;
  int offers_ = 0;
  std::int32_t offlineSeconds_ = 0;
  double offlineCredited_ = 0;
  bool offlineVideo_ = false;
};

}  // namespace tv::app
