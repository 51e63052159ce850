/*
 * Adds the workout scene's controller to the type registry that the caller passes in.
 */
#include "game/workout/register_workout_types.hpp"

#include "game/workout/gameplay_manager_workout.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterWorkoutTypes(platform::TypeRegistry& r) { r.Add<GameplayManagerWorkOut>(); }

}  // namespace tv::game
