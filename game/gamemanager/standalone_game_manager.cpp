/*
 * Gives the standalone manager its reflected type and overrides the sound switch so that both the
 * read and the write throw, which callers have to be ready for.
 */
#include "game/gamemanager/standalone_game_manager.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

TV_TYPE(StandaloneGameManager, tmpl::StandaloneTemplateGameManager, "Tarvolin")
TV_TYPE_END

bool StandaloneGameManager::SoundEnabled() const {
  throw NotImplementedException("The method or operation is not implemented.");
}

void StandaloneGameManager::SetSoundEnabled(bool value) {
  (void)value;
  throw NotImplementedException("The method or operation is not implemented.");
}

}  // namespace tv::game
