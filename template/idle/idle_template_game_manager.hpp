// The idle tier: the game manager of idle games. Every currency change,
// upgrade, level, world, zone and reward of the game passes through it; the
// game derives its own manager from it.
#pragma once

#include "template/gamemanager/basic_template_game_manager.hpp"

namespace tv::tmpl {

class IdleTemplateGameManager : public BasicTemplateGameManager {
  TV_REFLECTABLE(IdleTemplateGameManager);

 protected:
  IdleTemplateGameManager() = default;
};

}  // namespace tv::tmpl
