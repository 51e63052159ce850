#include "template/economy/register_economy_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_template.hpp"

namespace tv::tmpl {

void RegisterEconomyTypes(platform::TypeRegistry& r) {
  r.Add<MetaDataStorageNodeTemplate>();
  r.Add<MetaDataStorageTemplateSegment>();
  r.Add<MetaDataStorageTemplateSegmentTier>();
  r.Add<MetaDataStorageTemplateAsset>();
  r.Add<MetaDataStorageTemplate>();
  r.Add<MetaDataStorageNodeIdle>();
  r.Add<MetaDataStorageIdleAsset>();
  r.Add<MetaDataStorageIdle>();
}

}  // namespace tv::tmpl
