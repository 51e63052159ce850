/*
 * Defines the reflection entries for the manager tiers and the notifications component, naming
 * each type's parent; the manager tiers are marked abstract, while the notifications component is
 * not.
 */
#include "platform/core/reflect/reflect.hpp"
#include "template/gamemanager/game_notifications_manager.hpp"
#include "template/gamemanager/standalone_template_game_manager.hpp"

namespace tv::tmpl {

TV_TYPE(BaseTemplateGameManager, framework::Manager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(BasicTemplateGameManager, BaseTemplateGameManager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(StandaloneTemplateGameManager, BasicTemplateGameManager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(GameNotificationsManager, framework::FrameworkBehaviour, "Tarvolin")
TV_TYPE_END

}  // namespace tv::tmpl
