// One row of a data table. Rows are grouped in their table by StorageIdentifier;
// the row bases of the table families group by the row's own registered class
// name, so a derived row class never shares a group with its base.
//
// The nested attributes name the spreadsheet sheets and columns that authored
// rows come from. They are declarations for the authoring tools only: nothing
// at run time reads them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "framework/objects/framework_data_object.hpp"
#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class DataStorageAsset;

class DataStorageNode : public FrameworkDataObject {
  TV_REFLECTABLE(DataStorageNode);

 public:
  // The table that holds the row (stored by the engine, left out of JSON).
  platform::AssetRef<DataStorageAsset> asset;

  // Authoring view only.
  virtual bool NicifyDisplayName() const { return false; }
  virtual std::string GetDisplayName(std::size_t index,
                                     const std::vector<platform::AssetRef<DataStorageNode>>& nodeList) const = 0;
  // The key of the row's group in its table.
  virtual std::string StorageIdentifier() const = 0;
  // The editor's validation hook: tells the table that the row changed.
  virtual void OnValidate();

  // The registered simple name of the row's run-time class.
  std::string RuntimeTypeName() const { return GetType().name; }

  class SourceAttribute : public platform::Attribute {
    TV_REFLECTABLE(SourceAttribute);
  };
  class SheetAttribute : public SourceAttribute {
    TV_REFLECTABLE(SheetAttribute);

   public:
    explicit SheetAttribute(std::string sheetName) : Name(std::move(sheetName)) {}
    std::string Name;
  };
  class SheetConditionAttribute : public SheetAttribute {
    TV_REFLECTABLE(SheetConditionAttribute);

   public:
    SheetConditionAttribute(std::string sheetName, std::string selectCondition, std::string groupOrderQuery)
        : SheetAttribute(std::move(sheetName)),
          Condition(std::move(selectCondition)),
          Query(std::move(groupOrderQuery)) {}
    std::string Condition;
    std::string Query;
  };
  class SheetGroupAttribute : public SheetAttribute {
    TV_REFLECTABLE(SheetGroupAttribute);

   public:
    SheetGroupAttribute(std::string sheetName, std::string groupColumnName, std::string secondaryColumnName)
        : SheetAttribute(std::move(sheetName)),
          Column(std::move(groupColumnName)),
          SecondaryColumn(std::move(secondaryColumnName)) {}
    std::string Column;
    std::string SecondaryColumn;
  };
  class ColumnRangeAttribute : public SourceAttribute {
    TV_REFLECTABLE(ColumnRangeAttribute);

   public:
    ColumnRangeAttribute(std::string startColumnId, std::string endColumnId)
        : StartColumn(std::move(startColumnId)), EndColumn(std::move(endColumnId)) {}
    std::string StartColumn;
    std::string EndColumn;
  };
  class ColumnAttribute : public SourceAttribute {
    TV_REFLECTABLE(ColumnAttribute);

   public:
    explicit ColumnAttribute(std::string columnId, bool unique = false) : Column(std::move(columnId)), Unique(unique) {}
    std::string Column;
    bool Unique = false;
  };
  class ColumnNameAttribute : public SourceAttribute {
    TV_REFLECTABLE(ColumnNameAttribute);
  };
  class ColumnValueAttribute : public SourceAttribute {
    TV_REFLECTABLE(ColumnValueAttribute);
  };
  class SelectColumnAttribute : public SourceAttribute {
    TV_REFLECTABLE(SelectColumnAttribute);

   public:
    SelectColumnAttribute(std::string sheetName, std::string columnId, std::string selectCondition)
        : Sheet(std::move(sheetName)), Column(std::move(columnId)), Condition(std::move(selectCondition)) {}
    std::string Sheet;
    std::string Column;
    std::string Condition;
  };
  class QueryAttribute : public SourceAttribute {
    TV_REFLECTABLE(QueryAttribute);

   public:
    QueryAttribute(std::string sheetName, std::string columnId, std::string selectCondition)
        : Sheet(std::move(sheetName)), Column(std::move(columnId)), Condition(std::move(selectCondition)) {}
    std::string Sheet;
    std::string Column;
    std::string Condition;
  };
  class SubstituteAttribute : public platform::Attribute {
    TV_REFLECTABLE(SubstituteAttribute);

   public:
    enum class ReplaceType { ApplicationIdentifier = 0 };
    TV_NESTED_ENUM(ReplaceType, ApplicationIdentifier)
    SubstituteAttribute(std::string parameter, ReplaceType type) : Parameter(std::move(parameter)), Type(type) {}
    std::string Parameter;
    ReplaceType Type = ReplaceType::ApplicationIdentifier;
  };
  class PrefixAttribute : public platform::Attribute {
    TV_REFLECTABLE(PrefixAttribute);

   public:
    explicit PrefixAttribute(std::string valuePrefix) : Prefix(std::move(valuePrefix)) {}
    std::string Prefix;
  };
  class OptionalColumnAttribute : public platform::Attribute {
    TV_REFLECTABLE(OptionalColumnAttribute);
  };
  class PreserveCaseAttribute : public platform::Attribute {
    TV_REFLECTABLE(PreserveCaseAttribute);
  };
  class EmptyDefaultAttribute : public platform::Attribute {
    TV_REFLECTABLE(EmptyDefaultAttribute);

   public:
    explicit EmptyDefaultAttribute(std::string defaultValue) : Default(std::move(defaultValue)) {}
    std::string Default;
  };
  class SingleElementAttribute : public platform::Attribute {
    TV_REFLECTABLE(SingleElementAttribute);
  };

 protected:
  DataStorageNode() = default;
};

}  // namespace tv::framework
