/*
 * Adds the manager folder's node, panel and notification types to the caller's registry; the State
 * enum is registered under the type info returned for its enclosing notification.
 */
#include "ui/manager/register_manager_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/manager/ui_panel.hpp"

namespace tv::ui {

void RegisterManagerTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeListOrder>();
  r.Add<UiDataStorageNodeList>();
  r.Add<UiDataStorageNodePanel>();
  r.Add<UiPanel>();
  const platform::TypeInfo& panelNotification = r.Add<NotificationUiPanel>();
  r.AddEnum<NotificationUiPanel::State>(panelNotification);
  r.Add<UiToggleNotification>();
}

}  // namespace tv::ui
