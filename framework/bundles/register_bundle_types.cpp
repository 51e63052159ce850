/*
 * Adds the bundle types to the given registry; the nested Value gets an entry of its own beside
 * the mapping that contains it.
 */
#include "framework/bundles/register_bundle_types.hpp"

#include "framework/bundles/asset_bundle_manager.hpp"
#include "framework/bundles/asset_bundle_mapping.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterBundleTypes(platform::TypeRegistry& r) {
  r.Add<AssetBundleMapping>();
  r.Add<AssetBundleMapping::Value>();
  r.Add<NotificationDownloadOfAssetBundlesFailed>();
  r.Add<AssetBundleManager>();
}

}  // namespace tv::framework
