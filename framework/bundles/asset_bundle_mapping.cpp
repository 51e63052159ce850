/*
 * Turns the run-time map into two parallel lists before a save and rebuilds it from them after a
 * load, pairing by index; both directions replace the earlier contents of their target.
 */
#include "framework/bundles/asset_bundle_mapping.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(AssetBundleMapping::Value, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(AssetBundleMapping))
  TV_FIELD(bundleName)
  TV_FIELD(extension)
TV_TYPE_END

TV_TYPE(AssetBundleMapping, FrameworkDataObject, "Tarvolin", TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_RUNTIME_FIELD(assetBundleMapping)
  TV_FIELD(keyList)
  TV_FIELD(valueList)
TV_TYPE_END

void AssetBundleMapping::OnBeforeSave() {
  keyList.clear();
  valueList.clear();
  for (const auto& [key, value] : assetBundleMapping) {
    keyList.push_back(key);
    valueList.push_back(value);
  }
}

void AssetBundleMapping::OnAfterLoad() {
  // Clearing comes before the length check, so a mismatch leaves the map empty.
  assetBundleMapping.Clear();
  if (keyList.size() != valueList.size()) throw InvalidOperationException("Key and value lists do not match length");
  for (std::size_t i = 0; i < keyList.size(); ++i) assetBundleMapping.Add(keyList[i], valueList[i]);
}

}  // namespace tv::framework
