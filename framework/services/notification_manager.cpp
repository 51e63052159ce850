/*
 * Keeps two indexes of the same subscriptions: by notification type, the triggers to call, and by
 * listener, the types it is subscribed to. DoListen writes both and the DoStopListener forms clear
 * both, so ending a listener needs no search through all types. A listener also holds a reference
 * to each bus it is on, which its destructor uses to unsubscribe. Trigger reads only the type
 * index and walks that type's sorted list. A map that loses its last entry leaves its index, and
 * the next subscription makes a new one.
 */
#include "framework/services/notification_manager.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(INotification, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(BaseNotification, void, "Tarvolin", TV_ABSTRACT, TV_INTERFACES(INotification))
TV_TYPE_END

TV_TYPE(INotificationListener, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(IListenAndNotify, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(NotificationManager, BaseManager, "Tarvolin", TV_INTERFACES(IListenAndNotify))
TV_TYPE_END

namespace {

void CheckListener(const INotificationListener* listener) {
  if (listener == nullptr)
    throw ArgumentNullException("notificationListener", std::string(NotificationManager::kNullListenerMessage));
}

const char* FlagText(bool flag) { return flag ? "True" : "False"; }

}  // namespace

// --- listeners ----------------------------------------------------------------------

INotificationListener::~INotificationListener() {
  // The list is moved out first because StopListener reaches DropListenerMap, which erases from
  // buses_ and would otherwise invalidate this loop. A bus that is already gone yields null and is
  // skipped.
  auto buses = std::move(buses_);
  for (const auto& bus : buses)
    if (NotificationManager* live = bus.get()) live->StopListener(this);
}

// Engine objects too are named by their debug text, not the engine's "name (Type)":
// one listener reads the same in every message whatever it derives from.
std::string INotificationListener::ListenerText() const { return TypeHelper::GetDebugString(*this); }

// --- TriggerMap -----------------------------------------------------------------

void NotificationManager::TriggerMap::Add(INotificationListener* listener,
                                          std::shared_ptr<INotificationTrigger<>> trigger) {
  // The raw pointer is taken before the move empties the shared one. The dictionary comes first
  // because it owns the trigger and throws on a duplicate listener, before the sorted list has
  // changed.
  INotificationTrigger<>* sorted = trigger.get();
  triggersByListener_.Add(listener, std::move(trigger));
  sortedTriggers_.Insert(sorted, &NotificationManager::CalculateTriggerInsertionIndex);
}

void NotificationManager::TriggerMap::Remove(INotificationListener* listener) {
  // This local reference keeps the trigger alive once the dictionary drops it, since the sorted
  // list holds only raw pointers.
  std::shared_ptr<INotificationTrigger<>> trigger;
  if (!triggersByListener_.TryGetValue(listener, trigger)) return;
  triggersByListener_.Remove(listener);
  sortedTriggers_.Remove(trigger.get());
  // A reference count above zero means a dispatch is walking the list, possibly inside this very
  // trigger, so its destruction has to wait.
  if (sortedTriggers_.referenceCount() > 0) retired_.push_back(std::move(trigger));
}

void NotificationManager::TriggerMap::Trigger(const INotification& notification) {
  // Runs after the walk has released the list, also when a callback throws.
  struct RetiredRelease {
    TriggerMap& map;
    ~RetiredRelease() {
      // With nested dispatches of one type, the inner one still finds the outer walk's reference
      // and releases nothing; the outermost one empties the list.
      if (map.sortedTriggers_.referenceCount() == 0 && !map.retired_.empty()) {
        // Moving the triggers to a local first leaves retired_ empty and usable should destroying
        // a trigger lead back into Remove.
        auto ending = std::move(map.retired_);
        map.retired_.clear();
      }
    }
  } release{*this};
  for (INotificationTrigger<>* trigger : sortedTriggers_.GetEnumerator()) trigger->Invoke(notification);
}

std::string NotificationManager::TriggerMap::ToString() const {
  return "[TriggerMap: notificationType=" + notificationType_->FullName() +
         ", numListeners=" + std::to_string(numListeners()) + "]";
}

INotificationListener* NotificationManager::TriggerMap::GetListener(const INotificationTrigger<>* trigger) {
  // A linear search by trigger identity, as the dictionary is keyed by listener only. The second
  // lookup can fail for a key without a current entry, which is then passed over.
  for (INotificationListener* listener : triggersByListener_.Keys().GetEnumerator()) {
    std::shared_ptr<INotificationTrigger<>> found;
    if (triggersByListener_.TryGetValue(listener, found) && found.get() == trigger) return listener;
  }
  throw ArgumentOutOfRangeException("Cannot find the specified trigger.", "trigger");
}

void NotificationManager::TriggerMap::ValidateListener(INotificationListener* listener, bool expectListener) const {
  const bool present = Contains(listener);
  if (present == expectListener) return;
  throw InvalidOperationException("Listener mismatch in " + ToString() + " (expectedListener=" +
                                  FlagText(expectListener) + ", listenerPresent=" + FlagText(present) +
                                  ", listener=" + DebugString(listener) + ")");
}

std::vector<INotificationTrigger<>*> NotificationManager::TriggerMap::SortedTriggers() {
  std::vector<INotificationTrigger<>*> triggers;
  for (INotificationTrigger<>* trigger : sortedTriggers_.GetEnumerator()) triggers.push_back(trigger);
  return triggers;
}

// --- NotificationManager --------------------------------------------------------

NotificationManager::NotificationManager() = default;
NotificationManager::~NotificationManager() = default;

void NotificationManager::OnDestroy() {
  // Set before the base teardown, so a notification triggered during that teardown is already
  // dropped.
  closed_ = true;
  BaseManager::OnDestroy();
}

int NotificationManager::CalculateTriggerInsertionIndex(const std::vector<INotificationTrigger<>*>& triggers,
                                                        INotificationTrigger<>* const& triggerToInsert) {
  const int priority = triggerToInsert->priority();
  int lo = 0;
  int hi = static_cast<int>(triggers.size()) - 1;
  // For priorities 5, 3, 3, 1, inserting 3 probes index 1 and returns 1 at once. Inserting 2
  // probes 1, 2 and 3 and ends with lo = 3, between the last 3 and the 1. An empty list starts
  // with hi = -1 and returns 0.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int probed = triggers[static_cast<std::size_t>(mid)]->priority();
    if (probed == priority) return mid;
    if (probed > priority)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return lo;
}

std::shared_ptr<NotificationManager::TriggerMap> NotificationManager::FindTriggerMap(
    const platform::TypeInfo& notificationType) const {
  std::shared_ptr<TriggerMap> map;
  triggerMapsByNotificationType_.TryGetValue(&notificationType, map);
  return map;
}

std::shared_ptr<NotificationManager::ListenerMap> NotificationManager::FindListenerMap(
    INotificationListener* listener) const {
  std::shared_ptr<ListenerMap> map;
  listenerMapByListener_.TryGetValue(listener, map);
  return map;
}

void NotificationManager::DoListen(const platform::TypeInfo& notificationType, INotificationListener* listener,
                                   std::shared_ptr<INotificationTrigger<>> trigger) {
  CheckListener(listener);
  if (!trigger) throw ArgumentNullException("trigger");
  std::shared_ptr<TriggerMap> triggerMap = FindTriggerMap(notificationType);
  if (!triggerMap) {
    triggerMap = std::make_shared<TriggerMap>(notificationType);
    triggerMapsByNotificationType_.Add(&notificationType, triggerMap);
  }
  // Throws when the listener already has a trigger for this type. The listener index is written
  // only afterwards, so a refused duplicate leaves both sides agreeing.
  triggerMap->Add(listener, std::move(trigger));

  std::shared_ptr<ListenerMap> listenerMap = FindListenerMap(listener);
  if (!listenerMap) {
    listenerMap = std::make_shared<ListenerMap>();
    listenerMapByListener_.Add(listener, listenerMap);
    // The back reference is added with the listener's first type on this bus, and the search keeps
    // it to one entry per bus.
    platform::Ref<NotificationManager> self(this);
    if (std::find(listener->buses_.begin(), listener->buses_.end(), self) == listener->buses_.end())
      listener->buses_.push_back(std::move(self));
  }
  listenerMap->Add(notificationType);
}

bool NotificationManager::DoIsListening(const platform::TypeInfo& notificationType,
                                        INotificationListener* listener) {
  // A null listener is simply not listening here, whereas DoListen and DoStopListener throw for
  // it.
  if (listener == nullptr) return false;
  std::shared_ptr<ListenerMap> listenerMap = FindListenerMap(listener);
  return listenerMap && listenerMap->Contains(notificationType);
}

void NotificationManager::RemoveTrigger(TypeKey notificationType, INotificationListener* listener) {
  std::shared_ptr<TriggerMap> triggerMap = FindTriggerMap(*notificationType);
  if (!triggerMap) return;
  triggerMap->Remove(listener);
  // The local reference keeps the map valid after the registry lets go of it.
  if (triggerMap->numListeners() == 0) triggerMapsByNotificationType_.Remove(notificationType);
}

void NotificationManager::DropListenerMap(INotificationListener* listener) {
  listenerMapByListener_.Remove(listener);
  auto& buses = listener->buses_;
  // Finds nothing when called from the listener's destructor, which has already moved its list
  // out.
  buses.erase(std::remove(buses.begin(), buses.end(), platform::Ref<NotificationManager>(this)), buses.end());
}

void NotificationManager::DoStopListener(const platform::TypeInfo& notificationType,
                                         INotificationListener* listener) {
  CheckListener(listener);
  std::shared_ptr<ListenerMap> listenerMap = FindListenerMap(listener);
  // Stopping a type the listener is not subscribed to does nothing, so repeated calls are
  // harmless.
  if (!listenerMap || !listenerMap->Contains(notificationType)) return;
  RemoveTrigger(&notificationType, listener);
  listenerMap->Remove(notificationType);
  // The last type takes the whole entry and the bus reference with it, so an existing listener map
  // means at least one subscription.
  if (listenerMap->numNotificationTypes() == 0) DropListenerMap(listener);
}

void NotificationManager::DoStopListener(INotificationListener* listener) {
  CheckListener(listener);
  std::shared_ptr<ListenerMap> listenerMap = FindListenerMap(listener);
  if (!listenerMap) return;
  // Only the type index changes during this walk. The listener's own set stays untouched and is
  // dropped whole afterwards.
  listenerMap->Invoke([&](const platform::TypeInfo& type) { RemoveTrigger(&type, listener); });
  DropListenerMap(listener);
}

void NotificationManager::DoTrigger(const INotification& notification) { Trigger(notification.GetType(), notification); }

void NotificationManager::Trigger(const platform::TypeInfo& notificationType, const INotification& notification) {
  // A destroyed bus ignores triggers silently instead of throwing.
  if (closed_) return;
  // The local reference keeps the map alive when its last subscription ends
  // during this dispatch.
  if (std::shared_ptr<TriggerMap> triggerMap = FindTriggerMap(notificationType)) triggerMap->Trigger(notification);
}

void NotificationManager::ValidateMaps(const platform::TypeInfo& notificationType, INotificationListener* listener,
                                       bool expectMap, bool expectListenerMap) {
  // A missing trigger map counts as the listener being absent, which is a mismatch only when
  // expectMap is true.
  std::shared_ptr<TriggerMap> triggerMap = FindTriggerMap(notificationType);
  if (triggerMap)
    triggerMap->ValidateListener(listener, expectMap);
  else if (expectMap)
    throw InvalidOperationException("Map validation failed");
  // The listener index is checked separately, so one index updated without the other shows up.
  // After a complete stop, both expectations should be false.
  if (IsListening(notificationType, listener) != expectListenerMap)
    throw InvalidOperationException("Map validation failed");
}

void NotificationManager::ValidateListenerRemoval(INotificationListener* listener) {
  // Looks at the listener index only; ValidateMaps covers the triggers of a given type.
  if (FindListenerMap(listener))
    throw InvalidOperationException("Listener " + DebugString(listener) + " is still present in listener-map");
}

}  // namespace tv::framework
