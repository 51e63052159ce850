/*
 * Adds the idle and the standalone game manager classes to the type registry that the caller hands
 * in.
 */
#include "game/gamemanager/register_game_manager_types.hpp"

#include "game/gamemanager/idle_game_manager.hpp"
#include "game/gamemanager/standalone_game_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterGameManagerTypes(platform::TypeRegistry& r) {
  r.Add<IdleGameManager>();
  r.Add<StandaloneGameManager>();
}

}  // namespace tv::game
