#include "template/gamemanager/register_game_manager_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/gamemanager/template_game_managers.hpp"

namespace tv::tmpl {

void RegisterGameManagerTypes(platform::TypeRegistry& r) {
  r.Add<BaseTemplateGameManager>();
  r.Add<BasicTemplateGameManager>();
  r.Add<IdleTemplateGameManager>();
  r.Add<StandaloneTemplateGameManager>();
}

}  // namespace tv::tmpl
