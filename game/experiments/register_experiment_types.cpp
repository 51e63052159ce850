/*
 * Registers the experiment manager and its defaults class with the type registry passed in.
 */
#include "game/experiments/register_experiment_types.hpp"

#include "game/experiments/game_experiment_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterExperimentTypes(platform::TypeRegistry& r) {
  r.Add<GameExperimentDefaults>();
  r.Add<GameExperimentManager>();
}

}  // namespace tv::game
