// The start-up scene's initialiser while the program is only its framework:
// it acquires the framework managers that exist so far, dependencies first.
// The download cache copies the shipped text assets under "CacheAssets" into
// its folder "Shipped" (once: existing files are kept).
#pragma once

#include "framework/startup/initialiser.hpp"
#include "framework/save/save_game_manager.hpp"

namespace tv::framework {

// The save store as the framework alone has it: every operation as the base
// gives it. The game's template brings its own.
class StartupSaveGameManager final : public SaveGameManager {
  TV_REFLECTABLE(StartupSaveGameManager);

 public:
  StartupSaveGameManager() = default;
};

class FrameworkStartupInitialiser : public Initialiser {
  TV_REFLECTABLE(FrameworkStartupInitialiser);

 public:
  FrameworkStartupInitialiser() = default;

 protected:
  void OnInitialise() override;
  // Logs the failed step before the error goes on to the engine.
  void OnInitialisationException(std::exception_ptr exception, const std::string& marker) override;
};

}  // namespace tv::framework
