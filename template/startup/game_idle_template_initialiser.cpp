/*
 * Registers GameIdleTemplateInitialiser with IdleTemplateInitialiser as its base, adding no
 * authored fields.
 */
#include "template/startup/game_idle_template_initialiser.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(GameIdleTemplateInitialiser, IdleTemplateInitialiser, "Tarvolin")
TV_TYPE_END

}  // namespace tv::tmpl
