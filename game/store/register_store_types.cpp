/*
 * Adds the store's asset type and its manager, both declared in one header.
 */
#include "game/store/register_store_types.hpp"

#include "game/store/game_store_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::game {

void RegisterStoreTypes(platform::TypeRegistry& r) {
  r.Add<GameStoreAsset>();
  r.Add<GameStoreManager>();
}

}  // namespace tv::game
