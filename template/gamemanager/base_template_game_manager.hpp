// The base tier of the game manager that a game plugs into the template with:
// reach to every service through the template initialiser.
#pragma once

#include "framework/managers/manager.hpp"

namespace tv::tmpl {

class BaseTemplateGameManager : public framework::Manager {
  TV_REFLECTABLE(BaseTemplateGameManager);

 protected:
  BaseTemplateGameManager() = default;
};

}  // namespace tv::tmpl
