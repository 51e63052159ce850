/*
 * Adds the road scene's controller, this layer's one reflected type, to the registry.
 */
#include "game/road/register_road_types.hpp"

#include "game/road/gameplay_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterRoadTypes(platform::TypeRegistry& registry) { registry.Add<GameplayManager>(); }

}  // namespace tv::game
