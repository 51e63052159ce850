#include "template/economy/meta_data_storage_idle.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(MetaDataStorageNodeIdle, framework::MetaDataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleAsset, framework::MetaDataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorageIdle, framework::MetaDataStorage, "Tarvolin")
TV_TYPE_END

const platform::TypeInfo& MetaDataStorageIdleAsset::BaseNodeType() const {
  return platform::TypeOf<MetaDataStorageNodeIdle>();
}

std::vector<std::string> MetaDataStorageIdleAsset::NamePrefixList() const {
  return {"DataStorage", "MetaDataStorageIdle"};
}

const platform::TypeInfo& MetaDataStorageIdle::AssetType() const { return platform::TypeOf<MetaDataStorageIdleAsset>(); }

}  // namespace tv::tmpl
