#include "app/ui/road_tap_bot.hpp"

#include "game/gamemanager/idle_game_manager.hpp"
#include "game/road/gameplay_manager.hpp"
#include "platform/device/input.hpp"
#include "platform/device/screen.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::app {

RoadTapBot::~RoadTapBot() {
  // The engine usually went first, taking its events with it.
  if (game::GameplayManager* road = road_.get()) road->processComplete -= {this, [] {}};
  if (game::IdleGameManager* manager = manager_.get()) manager->RewardHasTriggered -= {this, [](auto, const auto&) {}};
}

platform::Vector2 RoadTapBot::TapPoint(int screenWidth, int screenHeight) {
  return {static_cast<float>(screenWidth) / 2, static_cast<float>(screenHeight) * 0.6f};
}

void RoadTapBot::Follow(game::IdleGameManager& manager) {
  if (manager_.get() != &manager) {
    manager_ = &manager;
    manager.RewardHasTriggered += {this, [this](auto, const auto&) { ++boosts_; }};
  }
  // A new road scene brings a new controller.
  game::GameplayManager* road = manager.RoadController();
  if (road != nullptr && road_.get() != road) {
    road_ = road;
    road->processComplete += {this, [this] { ++fans_; }};
  }
}

void RoadTapBot::Poll(platform::Engine& engine) {
  // Looked for until found: a search walks every object of the scenes.
  game::IdleGameManager* manager = manager_.get();
  if (manager == nullptr) manager = platform::SceneObject::FindFirstOfType<game::IdleGameManager>();
  if (manager == nullptr) return;
  Follow(*manager);
  if (!offReason_.empty() || !road_ || !manager->GameStarted()) return;
  // While an advert or a purchase covers the screen, the busy panel takes every
  // touch: a player waits, and picks up the rhythm afresh afterwards.
  if (manager->Busy()) {
    nextTap_ = -1;
    return;
  }
  platform::InputSim& input = engine.Input();
  if (nextTap_ < 0) nextTap_ = input.Now();
  if (input.Now() + 1e-9 < nextTap_) return;
  nextTap_ += 1.0 / kTapsPerSecond;
  const platform::Screen& screen = engine.Device().Screen();
  input.Tap(TapPoint(screen.Width(), screen.Height()));
  ++taps_;
}

std::string RoadTapBot::Line() const {
  const std::string counts = "fans=" + std::to_string(fans_) + " boosts=" + std::to_string(boosts_);
  if (!offReason_.empty()) return "road: bot off (" + offReason_ + ") " + counts;
  return "road: bot taps=" + std::to_string(taps_) + " " + counts;
}

nlohmann::ordered_json RoadTapBot::Json() const {
  nlohmann::ordered_json j;
  j["bot"] = offReason_.empty();
  if (!offReason_.empty()) j["off"] = offReason_;
  j["taps"] = taps_;
  j["fans"] = fans_;
  j["boosts"] = boosts_;
  return j;
}

}  // namespace tv::app
