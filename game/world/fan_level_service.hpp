// How many fans a new road tile carries: one value for the whole program (every
// road controller of every load reads the same one), kept in the preference store
// under "objectLevel" and written to disk on every change, so a fan upgrade is
// never lost to a crash.
#pragma once

#include <cstdint>

#include "platform/engine/engine.hpp"

namespace tv::game {

class FanLevelService final : public platform::EngineService {
 public:
  static constexpr const char* kObjectLevelKey = "objectLevel";
  static constexpr std::int32_t kDefaultFanLevel = 1;

  // The engine's service, made on first use.
  static FanLevelService& Of(platform::Engine& engine);
  explicit FanLevelService(platform::Engine& engine) : engine_(engine) {}

  // The stored level; kDefaultFanLevel when absent, and when the stored value is
  // negative (a damaged store must not leave the road without fans for good).
  std::int32_t CurrentFanLevel() const;
  // Stores the level and saves the preference store at once.
  void SetCurrentFanLevel(std::int32_t level);

 private:
  platform::Engine& engine_;
};

}  // namespace tv::game
