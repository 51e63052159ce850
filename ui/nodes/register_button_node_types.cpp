/*
 * Adds button, toggle, slider and similar interactive types to the registry in one call, one Add
 * per type.
 */
#include "ui/nodes/register_button_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_button_notification.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"

namespace tv::ui {

void RegisterButtonNodeTypes(platform::TypeRegistry& r) {
  // Abstract, yet registered: the button type names it as its base.
  r.Add<UiDataStorageNodeInteractable>();
  r.Add<UiDataStorageNodeButton>();
  r.Add<UiDataStorageNodeDraggableButton>();
  r.Add<UiDataStorageNodeAntiButton>();
  // A notification, not a node; it is registered here with the button it carries.
  r.Add<UiButtonNotification>();
  r.Add<UiDataStorageNodeSwitch>();
  r.Add<UiDataStorageNodeTextEntryButton>();
  r.Add<UiDataStorageNodeUrlButton>();
  r.Add<UiDataStorageNodeToggle>();
  r.Add<UiDataStorageNodeToggleGroup>();
  r.Add<UiDataStorageNodeSlider>();
  r.Add<UiDataStorageNodeVideoPlayer>();
}

}  // namespace tv::ui
