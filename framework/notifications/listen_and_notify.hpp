// The listen-and-notify facade: the bus implements it, and managers, managed
// objects and notification objects forward it to their bus.
//
// Every form takes the listener that owns the subscription (a missing one is an
// ArgumentNullException "Specified notificationListener cannot be null"); one
// listener has at most one subscription per notification type. The template
// forms name the notification type; the TypeInfo forms take it from the caller.
// Implementers override the protected hooks only, so the named forms are never
// hidden in derived classes.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "framework/notifications/notification.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::framework {

class IListenAndNotify {
 public:
  virtual ~IListenAndNotify() = default;

  // Subscribes a ready-made trigger for notifications of type T.
  template <class T>
  void Listen(INotificationListener* listener, std::shared_ptr<INotificationTrigger<T>> trigger) {
    DoListen(platform::TypeOf<T>(), listener, std::move(trigger));
  }
  // Priority 0.
  template <class T>
  void Listen(INotificationListener* listener, typename NotificationTriggerAction<T>::Action action) {
    Listen<T>(listener, std::make_shared<NotificationTriggerAction<T>>(std::move(action)));
  }
  template <class T>
  void Listen(INotificationListener* listener, typename NotificationTriggerAction<T>::Action action,
              typename NotificationTriggerPredicate<T, T>::Predicate predicate) {
    Listen<T>(listener, std::make_shared<NotificationTriggerPredicate<T, T>>(std::move(action), std::move(predicate)));
  }
  // A subscription for TAction whose predicate sees the notification as TPredicate.
  template <class TAction, class TPredicate>
  void Listen(INotificationListener* listener, typename NotificationTriggerAction<TAction>::Action action,
              typename NotificationTriggerPredicate<TAction, TPredicate>::Predicate predicate) {
    Listen<TAction>(listener, std::make_shared<NotificationTriggerPredicate<TAction, TPredicate>>(
                                  std::move(action), std::move(predicate)));
  }
  void Listen(const platform::TypeInfo& notificationType, INotificationListener* listener,
              std::shared_ptr<INotificationTrigger<>> trigger) {
    DoListen(notificationType, listener, std::move(trigger));
  }

  template <class T>
  bool IsListening(INotificationListener* listener) {
    return DoIsListening(platform::TypeOf<T>(), listener);
  }
  bool IsListening(const platform::TypeInfo& notificationType, INotificationListener* listener) {
    return DoIsListening(notificationType, listener);
  }

  // Drops the listener's subscription for T, if any.
  template <class T>
  void StopListener(INotificationListener* listener) {
    DoStopListener(platform::TypeOf<T>(), listener);
  }
  void StopListener(const platform::TypeInfo& notificationType, INotificationListener* listener) {
    DoStopListener(notificationType, listener);
  }
  // Drops every subscription of the listener.
  void StopListener(INotificationListener* listener) { DoStopListener(listener); }

  // Calls every subscription of the notification's exact run-time type at once,
  // in priority order; returns when all have run.
  void Trigger(const INotification& notification) { DoTrigger(notification); }

 protected:
  IListenAndNotify() = default;
  IListenAndNotify(const IListenAndNotify&) = default;
  IListenAndNotify& operator=(const IListenAndNotify&) = default;

  virtual void DoListen(const platform::TypeInfo& notificationType, INotificationListener* listener,
                        std::shared_ptr<INotificationTrigger<>> trigger) = 0;
  virtual bool DoIsListening(const platform::TypeInfo& notificationType, INotificationListener* listener) = 0;
  virtual void DoStopListener(const platform::TypeInfo& notificationType, INotificationListener* listener) = 0;
  virtual void DoStopListener(INotificationListener* listener) = 0;
  virtual void DoTrigger(const INotification& notification) = 0;
};

// The facade of an object that talks to another object's facade (its bus, or
// its owner's), looked up on every call.
class ForwardingListenAndNotify : public IListenAndNotify {
 public:
  // The bus the calls go to at the moment, or null when there is none.
  virtual IListenAndNotify* FindListenAndNotifyTarget() const = 0;

 protected:
  ForwardingListenAndNotify() = default;
  ForwardingListenAndNotify(const ForwardingListenAndNotify&) = default;
  ForwardingListenAndNotify& operator=(const ForwardingListenAndNotify&) = default;

  // NullReferenceException when there is no bus at the moment.
  IListenAndNotify& ListenAndNotifyTarget() const {
    IListenAndNotify* target = FindListenAndNotifyTarget();
    if (target == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
    return *target;
  }

  void DoListen(const platform::TypeInfo& notificationType, INotificationListener* listener,
                std::shared_ptr<INotificationTrigger<>> trigger) final {
    ListenAndNotifyTarget().Listen(notificationType, listener, std::move(trigger));
  }
  bool DoIsListening(const platform::TypeInfo& notificationType, INotificationListener* listener) final {
    return ListenAndNotifyTarget().IsListening(notificationType, listener);
  }
  void DoStopListener(const platform::TypeInfo& notificationType, INotificationListener* listener) final {
    ListenAndNotifyTarget().StopListener(notificationType, listener);
  }
  void DoStopListener(INotificationListener* listener) final { ListenAndNotifyTarget().StopListener(listener); }
  void DoTrigger(const INotification& notification) final { ListenAndNotifyTarget().Trigger(notification); }

  // Ends the listener's subscriptions when a bus is reachable; without one they
  // end with the listener itself.
  void StopListenerIfReachable(INotificationListener* listener) const {
    if (IListenAndNotify* target = FindListenAndNotifyTarget()) target->StopListener(listener);
  }
};

// The bus behind an owner's facade: the owner itself when it is a bus, else
// where the owner forwards to; null without an owner.
template <class TOwner>
IListenAndNotify* ListenAndNotifyTargetOf(TOwner* owner) {
  if (owner == nullptr) return nullptr;
  if constexpr (std::is_base_of_v<ForwardingListenAndNotify, TOwner>) {
    return owner->FindListenAndNotifyTarget();
  } else {
    static_assert(std::is_base_of_v<IListenAndNotify, TOwner>, "the owner must listen and notify");
    return owner;
  }
}

}  // namespace tv::framework
