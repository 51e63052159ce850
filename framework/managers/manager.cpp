/*
 * Finds a manager's notification bus through its current initialiser.
 */
#include "framework/managers/manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(Manager, BaseManager, "Tarvolin", TV_ABSTRACT, TV_INTERFACES(IListenAndNotify))
TV_TYPE_END

IListenAndNotify* Manager::FindListenAndNotifyTarget() const {
  IInitialiser* current = initialiser();
  return current != nullptr ? current->notificationBus() : nullptr;
}

void Manager::OnShutdown() {
  // The initialiser is cleared only after this hook, so its bus can still be reached here.
  StopListenerIfReachable(this);
  BaseManager::OnShutdown();
}

}  // namespace tv::framework
