/*
 * Fills the registry with the number and progress types and one free-standing enum.
 */
#include "ui/nodes/register_number_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"

namespace tv::ui {

void RegisterNumberNodeTypes(platform::TypeRegistry& r) {
  // This enum is not nested in a node, so it is given a name string where nested enums are given
  // the result of Add.
  r.AddEnum<ValueRoundingOption>("Tarvolin.UI");
  r.Add<UiDataStorageNodeNumberText>();
  r.Add<UiDataStorageNodeNumberCountText>();
  r.Add<UiDataStorageNodeOrdinalNumber>();
  r.Add<UiDataStorageNodeDateTime>();
  r.Add<UiDataStorageNodeApplicationNameText>();
  r.Add<UiDataStorageNodeProgress>();
  r.Add<UiDataStorageNodeProgressNumber>();
  r.Add<UiDataStorageNodeNumberCountProgress>();
}

}  // namespace tv::ui
