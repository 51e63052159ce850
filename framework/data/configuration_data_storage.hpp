// The configuration table family: component, table and row base.
#pragma once

#include <string>
#include <vector>

#include "framework/data/data_storage.hpp"

namespace tv::framework {

class ConfigurationDataStorageNode : public DataStorageNode {
  TV_REFLECTABLE(ConfigurationDataStorageNode);

 public:
  // Grouping by the registered class name is what lets GetSpecificDataStorage find the rows, since
  // it looks up the name of the requested type.
  std::string StorageIdentifier() const override { return RuntimeTypeName(); }

 protected:
  ConfigurationDataStorageNode() = default;
};

class ConfigurationDataStorageAsset : public DataStorageAsset {
  TV_REFLECTABLE(ConfigurationDataStorageAsset);

 public:
  template <class T>
  std::vector<platform::AssetRef<T>> GetConfigurationDataStorageList() const {
    // A row of another class throws InvalidCastException here, whereas DataStorage::GetDataStorage
    // leaves such a row out.
    return GetDataStorageList<T>();
  }
  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;
};

// Adds no state: the table stays in the base's asset field, and only the expected table class is
// narrowed.
class ConfigurationDataStorage : public DataStorage {
  TV_REFLECTABLE(ConfigurationDataStorage);

 public:
  const platform::TypeInfo& AssetType() const override;
};

}  // namespace tv::framework
