// The application-data table family: component, table and row base.
#pragma once

#include <string>

#include "framework/data/data_storage.hpp"

namespace tv::framework {

class ApplicationDataStorageNode : public DataStorageNode {
  TV_REFLECTABLE(ApplicationDataStorageNode);

 public:
  std::string StorageIdentifier() const override { return RuntimeTypeName(); }

 protected:
  ApplicationDataStorageNode() = default;
};

class ApplicationDataStorageAsset : public DataStorageAsset {
  TV_REFLECTABLE(ApplicationDataStorageAsset);

 public:
  const platform::TypeInfo& BaseNodeType() const override;
};

class ApplicationDataStorage : public DataStorage {
  TV_REFLECTABLE(ApplicationDataStorage);

 public:
  const platform::TypeInfo& AssetType() const override;
  // The owned table; none without one, an InvalidCastException for a table of another class.
  ApplicationDataStorageAsset* ApplicationAsset() const;
};

}  // namespace tv::framework
