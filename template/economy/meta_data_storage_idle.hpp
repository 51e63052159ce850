// The idle game's design table, one per experiment: the component, its table
// class and the row base. Its rows come with the economy.
#pragma once

#include <string>
#include <vector>

#include "framework/data/meta_data_storage.hpp"

namespace tv::tmpl {

class MetaDataStorageNodeIdle : public framework::MetaDataStorageNode {
  TV_REFLECTABLE(MetaDataStorageNodeIdle);

 protected:
  MetaDataStorageNodeIdle() = default;
};

class MetaDataStorageIdleAsset : public framework::MetaDataStorageAsset {
  TV_REFLECTABLE(MetaDataStorageIdleAsset);

 public:
  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;
};

class MetaDataStorageIdle : public framework::MetaDataStorage {
  TV_REFLECTABLE(MetaDataStorageIdle);

 public:
  MetaDataStorageIdle() = default;

  const platform::TypeInfo& AssetType() const override;
};

}  // namespace tv::tmpl
