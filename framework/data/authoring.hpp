// Declarations for the table authoring tools (spreadsheet import, the user
// configuration view). Nothing at run time reads them.
#pragma once

#include <string>
#include <utility>

#include "framework/objects/framework_data_object.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/attribute.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

// On a text field that holds a row identifier.
class DataStorageNodeIdentifierAttribute : public platform::Attribute {
  TV_REFLECTABLE(DataStorageNodeIdentifierAttribute);
};

// On a text field holding a spreadsheet reference: a sheet id within a
// spreadsheet (`Gid`) or the spreadsheet's own id.
class SpreadsheetUrlAttribute : public platform::Attribute {
  TV_REFLECTABLE(SpreadsheetUrlAttribute);

 public:
  explicit SpreadsheetUrlAttribute(bool gid = false) : Gid(gid) {}
  bool Gid = false;
};

// Where a table's source spreadsheet lives, for the import tool.
class SpreadsheetDataStorageAsset : public FrameworkDataObject {
  TV_REFLECTABLE(SpreadsheetDataStorageAsset);

 public:
  std::string sheetId;
  std::string masterSheetGid;
  bool busy = false;  // never stored
  bool allowFetch = false;

  // Raised by FetchSheet with the editor that asked.
  platform::Event<platform::Object*> FetchSheetCalled;
  void FetchSheet(platform::Object* editor) {
    if (!FetchSheetCalled.IsEmpty()) FetchSheetCalled.Invoke(editor);
  }
};

// On a class: the data set its marked fields belong to ("Performance").
class UserConfigurationDataSetAttribute : public platform::Attribute {
  TV_REFLECTABLE(UserConfigurationDataSetAttribute);

 public:
  explicit UserConfigurationDataSetAttribute(std::string name) : dataSetName(std::move(name)) {}
  std::string dataSetName;
};

// On a field of such a class: its key, shown name and order.
class UserConfigurationDataAttribute : public platform::Attribute {
  TV_REFLECTABLE(UserConfigurationDataAttribute);

 public:
  UserConfigurationDataAttribute(std::string dataKey, int priority)
      : key(dataKey), displayName(std::move(dataKey)), displayPriority(priority) {}
  UserConfigurationDataAttribute(std::string dataKey, std::string name, int priority)
      : key(std::move(dataKey)), displayName(std::move(name)), displayPriority(priority) {}
  std::string key;
  std::string displayName;
  int displayPriority = 0;
};

}  // namespace tv::framework
