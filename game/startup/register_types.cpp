/*
 * Passes one registry through seven groups of game types in a fixed order, from the experiments to
 * the start-up initialiser. No type is added here directly; that happens inside the called
 * functions.
 */
#include "game/startup/register_types.hpp"

#include "game/avatar/register_avatar_types.hpp"
#include "game/components/register_component_types.hpp"
#include "game/experiments/register_experiment_types.hpp"
#include "game/gamemanager/register_game_manager_types.hpp"
#include "game/startup/register_startup_types.hpp"
#include "game/store/register_store_types.hpp"
#include "game/world/register_world_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterTypes(platform::TypeRegistry& r) {
  RegisterExperimentTypes(r);
  RegisterStoreTypes(r);
  RegisterComponentTypes(r);
  RegisterWorldTypes(r);
  RegisterAvatarTypes(r);
  RegisterGameManagerTypes(r);
  RegisterStartupTypes(r);
}

}  // namespace tv::game
