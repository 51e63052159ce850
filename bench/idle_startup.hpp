// The template's start-up, booted in an engine of its own over the authored
// template data and the named game data, for the benchmarks of the idle economy
// and its menus.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"

namespace tv::tmpl {
class IdleTemplateGameManager;
}

namespace tv::bench {

struct IdleStartup {
  std::unique_ptr<platform::Engine> engine;
  // None when the start-up acquired no idle game manager.
  tmpl::IdleTemplateGameManager* manager = nullptr;
};

// Writes the start-up scene `sceneName` (game manager `gameManagerType`, game
// data asset `gameData`, e.g. "data/economy/gamedata_default") into `files`,
// boots it and runs one frame of `frame` seconds.
IdleStartup BootIdleStartup(const std::string& sceneName, const std::string& gameManagerType,
                            const std::string& gameData,
                            std::shared_ptr<platform::MemorySource> files = nullptr, double frame = 1.0 / 60);

}  // namespace tv::bench
