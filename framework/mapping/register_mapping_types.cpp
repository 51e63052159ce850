/*
 * Adds the mapping classes and the template component to the caller's registry one by one; this
 * function registers another type only once it has a line here.
 */
#include "framework/mapping/register_mapping_types.hpp"

#include "framework/mapping/asset_mapping.hpp"
#include "framework/mapping/asset_mapping_storage.hpp"
#include "framework/mapping/virtual_prefab_child.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterMappingTypes(platform::TypeRegistry& registry) {
  registry.Add<AssetMappingQuery>();
  registry.Add<AssetMapping>();
  registry.Add<AssetMappingStorage>();
  registry.Add<VirtualPrefabChild>();
}

}  // namespace tv::framework
