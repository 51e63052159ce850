#include "ui/elements/register_container_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/ui_cell_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"

namespace tv::ui {

void RegisterContainerTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeCell>();
  r.Add<UiDataStorageNodeCount>();
  r.Add<UiSelectorPopulator>();
  r.Add<IUiLocator>();
  r.Add<UiCellPopulator>();
  r.Add<UiLocatorContainerPopulator>();
}

}  // namespace tv::ui
