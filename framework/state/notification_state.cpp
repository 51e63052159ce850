/*
 * Ties a state to its initialiser's notification bus, from Setup until Exit or Dispose ends its
 * subscriptions.
 */
#include "framework/state/notification_state.hpp"

#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

void BaseNotificationState::Setup(IInitialiser& initialiser) {
  initialiser_ = platform::Ref<IInitialiser>(&initialiser);
  notificationManager_ = platform::Ref<NotificationManager>(&initialiser.GetManager<NotificationManager>());
}

void BaseNotificationState::Exit() {
  BaseState::Exit();
  StopListenerIfReachable(this);
}

// Repeats the step from Exit because a queued state can be disposed without having been entered.
void BaseNotificationState::Dispose() { StopListenerIfReachable(this); }

TV_TYPE(BaseNotificationState, BaseState, "Tarvolin", TV_ABSTRACT,
        TV_INTERFACES(IListenAndNotify, INotificationListener))
TV_TYPE_END

}  // namespace tv::framework
