/*
 * The three notifications get their type descriptions here, each with BaseNotification as its base
 * and no members listed. RegisterAssetTypes then adds them, together with AssetManager,
 * AssetNameGathering and AssetCache, to the registry it is given.
 */
#include "framework/assets/register_asset_types.hpp"

#include "framework/assets/asset_cache.hpp"
#include "framework/assets/asset_manager.hpp"
#include "framework/assets/asset_name_helper.hpp"
#include "framework/assets/asset_scene_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(NotificationLoadSceneAssets, BaseNotification, "Tarvolin")
TV_TYPE_END

TV_TYPE(NotificationAssetSceneLoaded, BaseNotification, "Tarvolin")
TV_TYPE_END

TV_TYPE(NotificationAssetSceneUnloaded, BaseNotification, "Tarvolin")
TV_TYPE_END

void RegisterAssetTypes(platform::TypeRegistry& registry) {
  registry.Add<AssetManager>();
  registry.Add<AssetNameGathering>();
  registry.Add<AssetCache>();
  registry.Add<NotificationLoadSceneAssets>();
  registry.Add<NotificationAssetSceneLoaded>();
  registry.Add<NotificationAssetSceneUnloaded>();
}

}  // namespace tv::framework
