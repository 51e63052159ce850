// A button node was pressed and nothing was bound to handle it; panels that
// want to react to unbound buttons listen for this.
#pragma once

#include "framework/notifications/notification.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::ui {

class UiDataStorageNodeButton;

class UiButtonNotification : public framework::BaseNotification {
  TV_REFLECTABLE(UiButtonNotification);

 public:
  explicit UiButtonNotification(UiDataStorageNodeButton* buttonData) : Data(buttonData) {}
  UiDataStorageNodeButton* Data;
};

}  // namespace tv::ui
