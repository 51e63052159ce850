// A manager with the notification facade: every Listen, StopListener,
// IsListening and Trigger goes, unchanged and with the caller's listener, to
// the bus of the manager's current initialiser, looked up on every call (a
// NullReferenceException while the initialiser has no bus yet).
#pragma once

#include "framework/managers/base_manager.hpp"
#include "framework/notifications/listen_and_notify.hpp"

namespace tv::framework {

class Manager : public BaseManager, public ForwardingListenAndNotify {
  TV_REFLECTABLE(Manager);

 public:
  // The current initialiser's bus, or null.
  IListenAndNotify* FindListenAndNotifyTarget() const override;

 protected:
  Manager() = default;

  // Drops every subscription this manager owns, then the base shutdown.
  void OnShutdown() override;
};

}  // namespace tv::framework
