// The start-up scene's initialiser while the program is only its framework:
// it acquires the framework managers that exist so far, dependencies first
// (the scene initialiser's own, status logging, then the save store), and
// loads the start-up scene's asset scene.
// The download cache copies the shipped text assets under "CacheAssets" into
// its folder "Shipped" (once: existing files are kept).
#pragma once

#include "framework/managers/manager_ref.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/startup/scene_initialiser.hpp"

namespace tv::framework {

// The save store as the framework alone has it: every operation as the base
// gives it. The game's template brings its own.
class StartupSaveGameManager final : public SaveGameManager {
  TV_REFLECTABLE(StartupSaveGameManager);

 public:
  StartupSaveGameManager() = default;
};

class FrameworkStartupInitialiser : public SceneInitialiser {
  TV_REFLECTABLE(FrameworkStartupInitialiser);

 public:
  FrameworkStartupInitialiser() = default;

  SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;
  // Names the asset stage for the failure log.
  void PrepareLoadAssets(std::function<void(bool)> completionAction) override;
  // Logs the failed step before the error goes on to the engine.
  void OnInitialisationException(std::exception_ptr exception, const std::string& marker) override;

 private:
  ManagerRef<StartupSaveGameManager> saveGameManager_;
};

}  // namespace tv::framework
