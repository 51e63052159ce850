// The notification bus.
//
// Trigger delivers a notification synchronously to the subscriptions of its
// exact run-time type, as the reflection registry names it: subscriptions to a
// base type or an interface of it are not called. Subscriptions of one type
// run from high to low priority; among equal priorities (every subscription
// made through the Listen forms has priority 0) a new one goes where a binary
// search over the list first meets an equal priority, so A, B, C, D subscribed
// in that order are called C, D, B, A.
//
// Callbacks may subscribe, unsubscribe and trigger at any time: the registries
// are deferred collections, so a subscription removed before its turn is
// skipped, one added during a dispatch is first called by the next one, and a
// nested dispatch of the same type sees the changes made so far. An exception
// from a callback ends that dispatch and reaches the caller of Trigger; the
// registries stay consistent.
//
// The bus never ends subscriptions by itself; their owners do (StopListener),
// and every listener ends its own when it is destroyed. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/collections/deferred_dictionary.hpp"
#include "framework/collections/deferred_hash_set.hpp"
#include "framework/collections/deferred_list.hpp"
#include "framework/reflection/debug_string.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/notifications/listen_and_notify.hpp"
#include "framework/notifications/notification.hpp"
#include "platform/core/reflect/type_info.hpp"

namespace tv::framework {

// Registry entries show their full name in messages.
template <>
struct DebugStringFormatter<platform::TypeInfo> {
  static std::string Format(const platform::TypeInfo& type) { return type.FullName(); }
};

class NotificationManager : public BaseManager, public IListenAndNotify {
  TV_REFLECTABLE(NotificationManager);

 public:
  class TriggerMap;
  class ListenerMap;

  static constexpr std::string_view kNullListenerMessage = "Specified notificationListener cannot be null";

  NotificationManager();
  ~NotificationManager() override;

  using IListenAndNotify::Trigger;
  // Delivers to the subscriptions of `notificationType`; each converts the
  // notification to its own type, so one that is not of that type raises
  // InvalidCastException in the first subscription called.
  void Trigger(const platform::TypeInfo& notificationType, const INotification& notification);

  // Where a trigger of `triggerToInsert`'s priority goes among `triggers`
  // (ordered high to low): the first probed index of equal priority, else the
  // search's end.
  static int CalculateTriggerInsertionIndex(const std::vector<INotificationTrigger<>*>& triggers, INotificationTrigger<>* const& triggerToInsert);

  // Diagnostics; InvalidOperationException on a mismatch.
  void ValidateMaps(const platform::TypeInfo& notificationType, INotificationListener* listener, bool expectMap,
                    bool expectListenerMap);
  void ValidateListenerRemoval(INotificationListener* listener);

  // The map of a type with at least one subscription, or null.
  std::shared_ptr<TriggerMap> FindTriggerMap(const platform::TypeInfo& notificationType) const;
  // The number of types with at least one subscription.
  int NotificationTypeCount() const { return triggerMapsByNotificationType_.Count(); }

 protected:
  void OnDestroy() override;

  void DoListen(const platform::TypeInfo& notificationType, INotificationListener* listener,
                std::shared_ptr<INotificationTrigger<>> trigger) override;
  bool DoIsListening(const platform::TypeInfo& notificationType, INotificationListener* listener) override;
  void DoStopListener(const platform::TypeInfo& notificationType, INotificationListener* listener) override;
  void DoStopListener(INotificationListener* listener) override;
  void DoTrigger(const INotification& notification) override;

 private:
  using TypeKey = const platform::TypeInfo*;

  std::shared_ptr<ListenerMap> FindListenerMap(INotificationListener* listener) const;
  // Removes the listener's trigger for the type, dropping the map when it empties.
  void RemoveTrigger(TypeKey notificationType, INotificationListener* listener);
  void DropListenerMap(INotificationListener* listener);

  DeferredDictionary<TypeKey, std::shared_ptr<TriggerMap>> triggerMapsByNotificationType_;
  DeferredDictionary<INotificationListener*, std::shared_ptr<ListenerMap>> listenerMapByListener_;
  // Set once the component is destroyed: its listeners no longer reach it, so
  // it delivers nothing more.
  bool closed_ = false;
};

// The subscriptions of one notification type.
class NotificationManager::TriggerMap {
 public:
  explicit TriggerMap(const platform::TypeInfo& notificationType) : notificationType_(&notificationType) {}
  TriggerMap(const TriggerMap&) = delete;
  TriggerMap& operator=(const TriggerMap&) = delete;

  const platform::TypeInfo& notificationType() const { return *notificationType_; }

  // ArgumentException "The key '<listener>' already exists in this dictionary."
  // when the listener already has a trigger here; nothing changes then.
  void Add(INotificationListener* listener, std::shared_ptr<INotificationTrigger<>> trigger);
  void Remove(INotificationListener* listener);
  int numListeners() const { return triggersByListener_.Count(); }
  bool Contains(INotificationListener* listener) const { return triggersByListener_.ContainsKey(listener); }

  void Trigger(const INotification& notification);

  // ArgumentOutOfRangeException (parameter "trigger") "Cannot find the
  // specified trigger." for a trigger that is not here.
  INotificationListener* GetListener(const INotificationTrigger<>* trigger);
  void ValidateListener(INotificationListener* listener, bool expectListener) const;

  // The triggers in call order, pending changes applied.
  std::vector<INotificationTrigger<>*> SortedTriggers();
  // The map's own data: "[TriggerMap: notificationType=<full name>, numListeners=<n>]".
  std::string ToString() const;

 private:
  const platform::TypeInfo* notificationType_;
  DeferredDictionary<INotificationListener*, std::shared_ptr<INotificationTrigger<>>> triggersByListener_;
  DeferredList<INotificationTrigger<>*> sortedTriggers_;
  // Triggers removed while a dispatch walks the list, kept alive until the
  // last dispatch ends (a callback may be ending its own subscription).
  std::vector<std::shared_ptr<INotificationTrigger<>>> retired_;
};

// The notification types one listener is subscribed to.
class NotificationManager::ListenerMap {
 public:
  void Add(const platform::TypeInfo& notificationType) { notificationTypes_.Add(&notificationType); }
  void Remove(const platform::TypeInfo& notificationType) { notificationTypes_.Remove(&notificationType); }
  bool Contains(const platform::TypeInfo& notificationType) const {
    return notificationTypes_.Contains(&notificationType);
  }
  int numNotificationTypes() const { return notificationTypes_.Count(); }
  // Calls onListener with each type of the set.
  template <class F>
  void Invoke(F&& onListener) {
    for (TypeKey type : notificationTypes_.GetEnumerator()) onListener(*type);
  }

 private:
  DeferredHashSet<TypeKey> notificationTypes_;
};

}  // namespace tv::framework
