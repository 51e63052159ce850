/*
 * Puts the data-table node base, its authoring attributes, the table asset with its entry type and
 * the storage component into the registry it is handed. It keeps no state of its own.
 */
#include "framework/data/register_data_types.hpp"

#include "framework/data/data_storage.hpp"
#include "framework/data/data_storage_asset.hpp"
#include "framework/data/data_storage_node.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterDataTypes(platform::TypeRegistry& r) {
  r.Add<DataStorageNode>();
  r.Add<DataStorageNode::SourceAttribute>();
  r.Add<DataStorageNode::SheetAttribute>();
  r.Add<DataStorageNode::SheetConditionAttribute>();
  r.Add<DataStorageNode::SheetGroupAttribute>();
  r.Add<DataStorageNode::ColumnRangeAttribute>();
  r.Add<DataStorageNode::ColumnAttribute>();
  r.Add<DataStorageNode::ColumnNameAttribute>();
  r.Add<DataStorageNode::ColumnValueAttribute>();
  r.Add<DataStorageNode::SelectColumnAttribute>();
  r.Add<DataStorageNode::QueryAttribute>();
  // Add gives back the TypeInfo of the type it registers, and AddEnum takes that to place
  // ReplaceType under its enclosing attribute, so the attribute has to be added before the
  // enumeration.
  const platform::TypeInfo& substitute = r.Add<DataStorageNode::SubstituteAttribute>();
  r.AddEnum<DataStorageNode::SubstituteAttribute::ReplaceType>(substitute);
  r.Add<DataStorageNode::PrefixAttribute>();
  r.Add<DataStorageNode::OptionalColumnAttribute>();
  r.Add<DataStorageNode::PreserveCaseAttribute>();
  r.Add<DataStorageNode::EmptyDefaultAttribute>();
  r.Add<DataStorageNode::SingleElementAttribute>();
  r.Add<DataStorageAsset::Entry>();
  r.Add<DataStorageAsset>();
  r.Add<DataStorage>();
}

}  // namespace tv::framework
