// A UI data storage for configuration trees: the same component and asset as
// a panel's, of their own kinds so the authoring tools can tell them apart.
#pragma once

#include "ui/data/ui_data_storage_asset.hpp"

namespace tv::tmpl {

class UiConfigurationDataStorageAsset : public ui::UiDataStorageAsset {
  TV_REFLECTABLE(UiConfigurationDataStorageAsset);

 public:
  UiConfigurationDataStorageAsset() = default;
};

class UiConfigurationDataStorage : public ui::UiDataStorage {
  TV_REFLECTABLE(UiConfigurationDataStorage);

 public:
  UiConfigurationDataStorage() = default;
  const platform::TypeInfo& AssetType() const override;
};

}  // namespace tv::tmpl
