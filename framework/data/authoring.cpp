/*
 * Describes the authoring attributes and assets to the reflection registry and implements the
 * export asset's two methods. Members entered with TV_RUNTIME_FIELD include `busy`, which is never
 * stored, while the settings beside it use TV_FIELD.
 */
#include "framework/data/authoring.hpp"

#include "framework/data/data_storage_export_asset.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(DataStorageNodeIdentifierAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(SpreadsheetUrlAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(Gid)
TV_TYPE_END

TV_TYPE(SpreadsheetDataStorageAsset, FrameworkDataObject, "Tarvolin")
  TV_FIELD(sheetId)
  TV_FIELD(masterSheetGid)
  TV_RUNTIME_FIELD(busy)
  TV_FIELD(allowFetch)
TV_TYPE_END

TV_TYPE(UserConfigurationDataSetAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(dataSetName)
TV_TYPE_END

TV_TYPE(UserConfigurationDataAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(key)
  TV_RUNTIME_FIELD(displayName)
  TV_RUNTIME_FIELD(displayPriority)
TV_TYPE_END

TV_TYPE(DataStorageExportAsset, FrameworkDataObject, "Tarvolin")
  TV_FIELD(tempExportPath)
  TV_FIELD(indented)
TV_TYPE_END

std::optional<SystemPath> DataStorageExportAsset::exportPath() const {
  // An empty string stands for no path chosen, so callers get nullopt rather than an empty
  // SystemPath.
  if (tempExportPath.empty()) return std::nullopt;
  return SystemPath(tempExportPath);
}

// Does nothing until an export action is set; the action receives only the indentation choice, not
// the path.
void DataStorageExportAsset::Export() const {
  if (exportAction) exportAction(indented);
}

}  // namespace tv::framework
