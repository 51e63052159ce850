#include "template/idle/idle_template_game_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(IdleTemplateGameManager, BasicTemplateGameManager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

}  // namespace tv::tmpl
