/*
 * Adds the base, basic and standalone manager tiers and the notifications component to the type
 * registry, with base classes ahead of the classes derived from them.
 */
#include "template/gamemanager/register_game_manager_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/gamemanager/game_notifications_manager.hpp"
#include "template/gamemanager/standalone_template_game_manager.hpp"

namespace tv::tmpl {

void RegisterGameManagerTypes(platform::TypeRegistry& r) {
  r.Add<BaseTemplateGameManager>();
  r.Add<BasicTemplateGameManager>();
  r.Add<StandaloneTemplateGameManager>();
  r.Add<GameNotificationsManager>();
}

}  // namespace tv::tmpl
