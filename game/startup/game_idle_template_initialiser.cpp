/*
 * Describes the initialiser to reflection under its template base, with no fields added.
 */
#include "game/startup/game_idle_template_initialiser.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

TV_TYPE(GameIdleTemplateInitialiser, tmpl::IdleTemplateInitialiser, "Tarvolin")
TV_TYPE_END

}  // namespace tv::game
