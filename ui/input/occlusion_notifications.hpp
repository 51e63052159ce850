// Sent in the late phase when UI occluders start or stop overlapping the
// screen, before the manager's IsScreenOccluded changes.
#pragma once

#include "framework/notifications/notification.hpp"

namespace tv::ui {

class ScreenHasBecomeOccludedByUiNotification : public framework::INotification {
  TV_REFLECTABLE(ScreenHasBecomeOccludedByUiNotification);

 public:
  ScreenHasBecomeOccludedByUiNotification() = default;
};

class ScreenHasStoppedBeingOccludedByUiNotification : public framework::INotification {
  TV_REFLECTABLE(ScreenHasStoppedBeingOccludedByUiNotification);

 public:
  ScreenHasStoppedBeingOccludedByUiNotification() = default;
};

}  // namespace tv::ui
