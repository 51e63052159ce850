#include "template/save/template_save_game_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateSaveGameManager, framework::SaveGameManager, "Tarvolin")
TV_TYPE_END

}  // namespace tv::tmpl
