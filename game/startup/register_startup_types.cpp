/*
 * Adds the game's start-up initialiser, the single type of this group, to the registry.
 */
#include "game/startup/register_startup_types.hpp"

#include "game/startup/game_idle_template_initialiser.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterStartupTypes(platform::TypeRegistry& r) { r.Add<GameIdleTemplateInitialiser>(); }

}  // namespace tv::game
