/*
 * Parses the mapping text on the first request and hands out a reference to that one tree
 * afterwards.
 */
#include "framework/mapping/asset_mapping_storage.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::framework {

TV_TYPE(AssetMappingStorage, FrameworkBehaviour, "Tarvolin")
  TV_PRIVATE_FIELD(asset)
TV_TYPE_END

AssetMappingStorage::AssetMappingStorage() = default;
AssetMappingStorage::~AssetMappingStorage() = default;

AssetMapping& AssetMappingStorage::GetAssetMapping() {
  if (!asset) throw tv::InvalidOperationException("TextAsset for the mapping file is null");
  // A parse that throws leaves the cache empty, so the next call parses again.
  if (!cachedAssetMapping) cachedAssetMapping = std::make_unique<AssetMapping>(asset->text());
  return *cachedAssetMapping;
}

}  // namespace tv::framework
