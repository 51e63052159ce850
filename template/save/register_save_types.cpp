#include "template/save/register_save_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/save/template_save_game_manager.hpp"

namespace tv::tmpl {

void RegisterSaveTypes(platform::TypeRegistry& r) {
  r.Add<TemplateSaveGameManager>();
}

}  // namespace tv::tmpl
