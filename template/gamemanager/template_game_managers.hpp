// The tiers of the game manager that a game plugs into the template with: the
// base tier (reach to every service), the basic tier (the start of the game),
// the idle tier (the idle economy) and the standalone tier (games without
// it). A game derives its own manager from the idle or the standalone tier;
// the template initialiser acquires it last, by the type name the start-up
// scene gives.
#pragma once

#include "framework/managers/manager.hpp"

namespace tv::tmpl {

class BaseTemplateGameManager : public framework::Manager {
  TV_REFLECTABLE(BaseTemplateGameManager);

 protected:
  BaseTemplateGameManager() = default;
};

class BasicTemplateGameManager : public BaseTemplateGameManager {
  TV_REFLECTABLE(BasicTemplateGameManager);

 protected:
  BasicTemplateGameManager() = default;
};

class IdleTemplateGameManager : public BasicTemplateGameManager {
  TV_REFLECTABLE(IdleTemplateGameManager);

 protected:
  IdleTemplateGameManager() = default;
};

class StandaloneTemplateGameManager : public BasicTemplateGameManager {
  TV_REFLECTABLE(StandaloneTemplateGameManager);

 protected:
  StandaloneTemplateGameManager() = default;
};

}  // namespace tv::tmpl
