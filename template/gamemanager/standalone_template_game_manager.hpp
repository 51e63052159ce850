// The standalone tier closes the basic tier for games without the idle
// economy.
#pragma once

#include "template/gamemanager/basic_template_game_manager.hpp"

namespace tv::tmpl {

class StandaloneTemplateGameManager : public BasicTemplateGameManager {
  TV_REFLECTABLE(StandaloneTemplateGameManager);

 protected:
  StandaloneTemplateGameManager() = default;
};

}  // namespace tv::tmpl
