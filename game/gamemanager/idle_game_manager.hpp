// The workout game's game manager: the idle tier under the name the game's
// start-up scene gives it, acquired last of all managers. The game's scene
// choice and boost mode join it later.
#pragma once

#include "template/idle/idle_template_game_manager.hpp"

namespace tv::game {

class IdleGameManager final : public tmpl::IdleTemplateGameManager {
  TV_REFLECTABLE(IdleGameManager);

 public:
  IdleGameManager() = default;

  // Stored keys of this game are migrated per world at start.
  PatchMode PreferencePatchMode() const override { return PatchMode::World; }
};

}  // namespace tv::game
