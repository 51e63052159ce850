/*
 * Registers the row base and its authoring attributes for reflection, and passes a row's
 * validation on to its table. The path runs from OnValidate through the row's asset reference to
 * the table's OnEditorNodeChanged, which invokes the table's event if it has listeners. The
 * registrations repeat the class nesting and list the attribute fields by name, so a renamed or
 * added field has to be changed here as well as in the class.
 */
#include "framework/data/data_storage_node.hpp"

#include "framework/data/data_storage_asset.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::framework {

// Both members are marked to be ignored by serialisation. The asset reference points back from the
// row to the table that lists it, and the identifier is computed by the row class, not stored in a
// field.
TV_TYPE(DataStorageNode, FrameworkDataObject, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(asset, TV_ATTR(SerialiseIgnoreAttribute{}))
  TV_PROPERTY(StorageIdentifier, &DataStorageNode::StorageIdentifier, nullptr, TV_ATTR(SerialiseIgnoreAttribute{}))
TV_TYPE_END

void DataStorageNode::OnValidate() {
  // A row not yet assigned to a table has nobody to tell. The table only raises its event and does
  // not regroup the row.
  if (DataStorageAsset* table = asset.get()) table->OnEditorNodeChanged(*this);
}

using Node = DataStorageNode;

// Attributes that say where a value comes from are registered under SourceAttribute, some of them
// through SheetAttribute. Those that adjust how a value is treated, from SubstituteAttribute down,
// are registered with void as their base, so a search by SourceAttribute does not cover them.
TV_TYPE(DataStorageNode::SourceAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
TV_TYPE_END

TV_TYPE(DataStorageNode::SheetAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Name)
TV_TYPE_END

TV_TYPE(DataStorageNode::SheetConditionAttribute, Node::SheetAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Condition)
  TV_RUNTIME_FIELD(Query)
TV_TYPE_END

TV_TYPE(DataStorageNode::SheetGroupAttribute, Node::SheetAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Column)
  TV_RUNTIME_FIELD(SecondaryColumn)
TV_TYPE_END

TV_TYPE(DataStorageNode::ColumnRangeAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(StartColumn)
  TV_RUNTIME_FIELD(EndColumn)
TV_TYPE_END

TV_TYPE(DataStorageNode::ColumnAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Column)
  TV_RUNTIME_FIELD(Unique)
TV_TYPE_END

TV_TYPE(DataStorageNode::ColumnNameAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
TV_TYPE_END

TV_TYPE(DataStorageNode::ColumnValueAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
TV_TYPE_END

TV_TYPE(DataStorageNode::SelectColumnAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Sheet)
  TV_RUNTIME_FIELD(Column)
  TV_RUNTIME_FIELD(Condition)
TV_TYPE_END

TV_TYPE(DataStorageNode::QueryAttribute, Node::SourceAttribute, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Sheet)
  TV_RUNTIME_FIELD(Column)
  TV_RUNTIME_FIELD(Condition)
TV_TYPE_END

TV_TYPE(DataStorageNode::SubstituteAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Parameter)
  TV_RUNTIME_FIELD(Type)
TV_TYPE_END

TV_TYPE(DataStorageNode::PrefixAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Prefix)
TV_TYPE_END

TV_TYPE(DataStorageNode::OptionalColumnAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
TV_TYPE_END

TV_TYPE(DataStorageNode::PreserveCaseAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
TV_TYPE_END

TV_TYPE(DataStorageNode::EmptyDefaultAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
  TV_RUNTIME_FIELD(Default)
TV_TYPE_END

TV_TYPE(DataStorageNode::SingleElementAttribute, void, "Tarvolin", TV_NESTED_IN(Node))
TV_TYPE_END

}  // namespace tv::framework
