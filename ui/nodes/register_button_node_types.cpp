#include "ui/nodes/register_button_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_button_notification.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"

namespace tv::ui {

void RegisterButtonNodeTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeInteractable>();
  r.Add<UiDataStorageNodeButton>();
  r.Add<UiDataStorageNodeDraggableButton>();
  r.Add<UiDataStorageNodeAntiButton>();
  r.Add<UiButtonNotification>();
}

}  // namespace tv::ui
