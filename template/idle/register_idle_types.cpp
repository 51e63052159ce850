#include "template/idle/register_idle_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {

void RegisterIdleTypes(platform::TypeRegistry& r) { r.Add<IdleTemplateGameManager>(); }

}  // namespace tv::tmpl
