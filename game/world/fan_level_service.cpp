/*
 * Reads and writes one integer in the engine's preference store, through a service that is looked
 * up on the engine and added on the first request.
 */
#include "game/world/fan_level_service.hpp"

#include <memory>

#include "platform/engine/pref_store.hpp"

namespace tv::game {

FanLevelService& FanLevelService::Of(platform::Engine& engine) {
  if (auto* service = engine.FindService<FanLevelService>()) return *service;
  return engine.AddService(std::make_unique<FanLevelService>(engine));
}

std::int32_t FanLevelService::CurrentFanLevel() const {
  const std::int32_t stored = engine_.Prefs().GetInt(kObjectLevelKey, kDefaultFanLevel);
  // A stored -3 reads as 1, while 0 is kept and makes Tile::Init place no fans.
  return stored < 0 ? kDefaultFanLevel : stored;
}

void FanLevelService::SetCurrentFanLevel(std::int32_t level) {
  platform::PrefStore& prefs = engine_.Prefs();
  prefs.SetInt(kObjectLevelKey, level);
  prefs.Save();
}

}  // namespace tv::game
