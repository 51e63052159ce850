// What the main job does on the road: it plays a player who taps the road three
// times a second, inside the road's tap area, through the input stand-in, for
// as long as the road scene's controller is there and the game has started, and
// not while the game is busy (an advert or a purchase on screen). It
// counts what the road and the economy make of it: the fans credited and the
// boosts started. An input script playing the user's own touches replaces it.
//
//   RoadTapBot bot;              // bot.TurnOff("...") when a script plays
//   for (...) { bot.Poll(engine); engine.Step(dt); }
//   puts(bot.Line().c_str());   // "road: bot taps=87 fans=12 boosts=0"
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class Engine;
}  // namespace tv::platform

namespace tv::game {
class GameplayManager;
class IdleGameManager;
}  // namespace tv::game

namespace tv::app {

class RoadTapBot {
 public:
  static constexpr double kTapsPerSecond = 3;

  RoadTapBot() = default;
  RoadTapBot(const RoadTapBot&) = delete;
  RoadTapBot& operator=(const RoadTapBot&) = delete;
  ~RoadTapBot();

  // From now on it taps nothing (the line says why); it still counts fans and boosts.
  void TurnOff(std::string reason) { offReason_ = std::move(reason); }
  // Before each frame.
  void Poll(platform::Engine& engine);

  // The point the bot taps: half-way across, three fifths of the way up the screen.
  static platform::Vector2 TapPoint(int screenWidth, int screenHeight);

  int taps() const { return taps_; }
  int fans() const { return fans_; }
  int boosts() const { return boosts_; }
  std::string Line() const;
  nlohmann::ordered_json Json() const;

 private:
  void Follow(game::IdleGameManager& manager);

  std::string offReason_;
  platform::Ref<game::IdleGameManager> manager_;
  platform::Ref<game::GameplayManager> road_;
  double nextTap_ = -1;
  int taps_ = 0;
  int fans_ = 0;
  int boosts_ = 0;
};

}  // namespace tv::app
