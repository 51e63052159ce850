#include "game/gamemanager/idle_game_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

TV_TYPE(IdleGameManager, tmpl::IdleTemplateGameManager, "Tarvolin")
TV_TYPE_END

}  // namespace tv::game
