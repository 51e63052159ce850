/*
 * Registers the road's data, controllers and tiles with the given registry, adding Tile ahead of
 * CrossRoadTile, which derives from it.
 */
#include "game/world/register_world_types.hpp"

#include "game/world/tile.hpp"
#include "game/world/tile_controller.hpp"
#include "game/world/world_data.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterWorldTypes(platform::TypeRegistry& r) {
  r.Add<BurdenData>();
  r.Add<WorldData>();
  r.Add<WorldController>();
  r.Add<WorldFxController>();
  r.Add<Tile>();
  r.Add<CrossRoadTile>();
  r.Add<TileController>();
}

}  // namespace tv::game
