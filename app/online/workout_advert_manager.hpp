// The main job's own advert manager: the mediation platform on the engine's
// advert network. It stands in until the game template brings its manager,
// which takes the application key and identifiers from the runtime configuration.
#pragma once

#include <string>

#include "online/adverts/advert_manager.hpp"

namespace tv::app {

class WorkoutAdvertManager final : public online::AdvertManager {
  TV_REFLECTABLE(WorkoutAdvertManager);

 public:
  WorkoutAdvertManager() = default;

 protected:
  bool Activate(FlagAction onActivated, std::shared_ptr<online::IAdvertPlatform>& advertPlatform) override;
  void Deactivate(const std::shared_ptr<online::IAdvertPlatform>& advertPlatform) override;
};

}  // namespace tv::app
