#include "framework/managers/manager.hpp"

#include "framework/notifications/notification_manager.hpp"

namespace tv::framework {

IListenAndNotify* Manager::FindListenAndNotifyTarget() const {
  IInitialiser* current = initialiser();
  return current != nullptr ? current->notificationManager() : nullptr;
}

void Manager::OnShutdown() {
  StopListenerIfReachable(this);
  BaseManager::OnShutdown();
}

}  // namespace tv::framework
