/*
 * Adds the achievement record and the controller that lists such records to the type registry.
 */
#include "game/achievements/register_achievements_types.hpp"

#include "game/achievements/achievement_controller.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterAchievementsTypes(platform::TypeRegistry& registry) {
  registry.Add<AchievementData>();
  registry.Add<AchievementController>();
}

}  // namespace tv::game
