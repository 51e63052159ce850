// The basic tier: the start of the game, the busy and overlay panels and
// sound muting.
#pragma once

#include "template/gamemanager/base_template_game_manager.hpp"

namespace tv::tmpl {

class BasicTemplateGameManager : public BaseTemplateGameManager {
  TV_REFLECTABLE(BasicTemplateGameManager);

 protected:
  BasicTemplateGameManager() = default;
};

}  // namespace tv::tmpl
