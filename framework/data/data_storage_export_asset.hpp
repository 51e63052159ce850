// Exports a data table as JSON: the export itself is supplied by the authoring
// tools through SetExportAction; Export() hands it the `indented` choice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "framework/io/paths/system_path.hpp"
#include "framework/objects/framework_data_object.hpp"

namespace tv::framework {

class DataStorageExportAsset : public FrameworkDataObject {
  TV_REFLECTABLE(DataStorageExportAsset);

 public:
  using ExportAction = std::function<void(bool)>;

  std::string tempExportPath;
  bool indented = false;

  // The export path, or none when `tempExportPath` is empty.
  std::optional<SystemPath> exportPath() const;

  void SetExportAction(ExportAction action) { exportAction = std::move(action); }
  // Calls the export action with `indented`; nothing without one.
  void Export() const;

 private:
  ExportAction exportAction;  // not stored
};

}  // namespace tv::framework
