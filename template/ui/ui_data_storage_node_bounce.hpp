// A node that plays one of a fixed set of attention animations on a widget.
// Declared here so panel data can name it; its value, trigger and populator
// belong with the main menu's other small widgets.
#pragma once

#include "ui/data/ui_data_storage_node.hpp"

namespace tv::tmpl {

class UiDataStorageNodeBounce : public ui::UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeBounce);

 public:
  UiDataStorageNodeBounce() = default;
};

}  // namespace tv::tmpl
