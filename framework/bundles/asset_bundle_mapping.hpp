// Which bundle holds each asset, authored as two parallel lists (the i-th key
// belongs to the i-th value) and kept at run time as a map. It arrives in the
// bundle "assetbundle_mapping" as the data asset "data_assetbundle_mapping".
#pragma once

#include <string>
#include <vector>

#include "framework/objects/framework_data_object.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::framework {

class AssetBundleMapping : public FrameworkDataObject, public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(AssetBundleMapping);

 public:
  struct Value {
    TV_REFLECTABLE(Value);

   public:
    Value() = default;
    Value(std::string assetBundleName, std::string fileExtension)
        : bundleName(std::move(assetBundleName)), extension(std::move(fileExtension)) {}

    std::string bundleName;
    // The asset's file extension inside the bundle; "" for none.
    std::string extension;
  };

  AssetBundleMapping() = default;

  // The run-time map, in the authored order.
  platform::OrderedMap<std::string, Value> assetBundleMapping;
  std::vector<std::string> keyList;
  std::vector<Value> valueList;

  // The lists become the map's keys and values.
  void OnBeforeSave() override;
  // The map is rebuilt from the lists: InvalidOperationException "Key and value
  // lists do not match length" when they differ in length; a key twice is the
  // map's duplicate-key error.
  void OnAfterLoad() override;
};

}  // namespace tv::framework
