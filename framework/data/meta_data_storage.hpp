// The game-design meta-data table family: component, table and row base.
#pragma once

#include <string>
#include <vector>

#include "framework/data/data_storage.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::framework {

class MetaDataStorageNode : public DataStorageNode {
  TV_REFLECTABLE(MetaDataStorageNode);

 public:
  std::string StorageIdentifier() const override { return RuntimeTypeName(); }

 protected:
  MetaDataStorageNode() = default;
};

class MetaDataStorageAsset : public DataStorageAsset {
  TV_REFLECTABLE(MetaDataStorageAsset);

 public:
  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;
};

class MetaDataStorage : public DataStorage, public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(MetaDataStorage);

 public:
  const platform::TypeInfo& AssetType() const override;
  // The authored hash of the table's source (read by no run-time code).
  const std::string& Hash() const { return assetHash; }

  void OnBeforeSave() override {}
  void OnAfterLoad() override {}

 private:
  std::string assetHash;
};

}  // namespace tv::framework
