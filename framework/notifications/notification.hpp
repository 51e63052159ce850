// Notification payloads, the listeners that own subscriptions, and the
// triggers that stand for one subscription each.
//
// A notification is delivered to the subscriptions of its exact run-time type,
// as the reflection registry names it (GetType()). A generic notification
// closed over a class known only at run time is one non-template carrier class
// that stores its closed type; the template that listeners subscribe with
// names that carrier as its nested `Carrier` type, and the carrier is what
// their callbacks receive:
//
//   class TouchDownCarrier : public BaseNotification { ... GetType() returns the closed type ... };
//   template <class B> class NotificationTouchDown : public TouchDownCarrier {
//    public: using Carrier = TouchDownCarrier; ...
//   };
//   bus.Listen<NotificationTouchDown<Fan>>(this, [](const TouchDownCarrier& n) { ... });
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/reflection/debug_string.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class NotificationManager;

class INotification {
  TV_REFLECTABLE(INotification);

 public:
  virtual ~INotification() = default;
  // The exact run-time type the bus delivers by: the registry entry of the
  // object's C++ type unless a carrier reports the type it was closed as.
  virtual const platform::TypeInfo& GetType() const { return platform::GetTypeOf(*this); }

 protected:
  INotification() = default;
  INotification(const INotification&) = default;
  INotification& operator=(const INotification&) = default;
};

class BaseNotification : public INotification {
  TV_REFLECTABLE(BaseNotification);

 protected:
  BaseNotification() = default;
};

namespace notification_detail {
template <class T>
struct Argument {
  using type = T;
};
template <class T>
  requires requires { typename T::Carrier; }
struct Argument<T> {
  using type = typename T::Carrier;
};
}  // namespace notification_detail

// What the callbacks of a subscription for T receive: T, or T's carrier.
template <class T>
using NotificationArgument = typename notification_detail::Argument<T>::type;

// The notification as the callback's argument type; InvalidCastException
// "Specified cast is not valid." when it is not one.
template <class TArgument>
const TArgument& NotificationAs(const INotification& notification) {
  if constexpr (std::is_base_of_v<INotification, TArgument>) {
    if (typeid(notification) == typeid(TArgument)) return static_cast<const TArgument&>(notification);
  }
  if (auto* converted = dynamic_cast<const TArgument*>(&notification)) return *converted;
  throw InvalidCastException("Specified cast is not valid.");
}

// Anything that can own subscriptions; compared by identity. A listener ends
// its subscriptions on every bus that is still alive when it is destroyed, so
// a bus never calls into freed memory. Copies start without subscriptions.
class INotificationListener {
  TV_REFLECTABLE(INotificationListener);

 public:
  virtual ~INotificationListener();

  // The text messages show: an engine object's own text, else "[SimpleTypeName]".
  std::string ListenerText() const;

 protected:
  INotificationListener() = default;
  INotificationListener(const INotificationListener&) {}
  INotificationListener& operator=(const INotificationListener&) { return *this; }

 private:
  friend class NotificationManager;
  // The buses that hold subscriptions of this listener (weak: at quit a bus
  // may be destroyed first).
  std::vector<platform::Ref<NotificationManager>> buses_;
};

template <>
struct DebugStringFormatter<INotificationListener> {
  static std::string Format(const INotificationListener& listener) { return listener.ListenerText(); }
};

// One subscription. INotificationTrigger<> is the untyped view the bus keeps;
// INotificationTrigger<T> marks the notification type T it is for.
template <class T = void>
class INotificationTrigger;

template <>
class INotificationTrigger<void> {
 public:
  virtual ~INotificationTrigger() = default;
  virtual int priority() const = 0;
  virtual void Invoke(const INotification& notification) = 0;
};

template <class T>
class INotificationTrigger : public INotificationTrigger<void> {
 public:
  using NotificationType = T;
};

template <class T>
class BaseNotificationTrigger : public INotificationTrigger<T> {
 public:
  int priority() const final { return priority_; }

 protected:
  explicit BaseNotificationTrigger(int priority) : priority_(priority) {}

 private:
  const int priority_;
};

template <class TActionNotification>
class NotificationTriggerAction : public BaseNotificationTrigger<TActionNotification> {
 public:
  using Argument = NotificationArgument<TActionNotification>;
  using Action = std::function<void(const Argument&)>;

  explicit NotificationTriggerAction(Action givenAction, int priority = 0)
      : BaseNotificationTrigger<TActionNotification>(priority), action(std::move(givenAction)) {
    if (!this->action) throw ArgumentNullException("action");
  }

  void Invoke(const INotification& notification) override { action(NotificationAs<Argument>(notification)); }

  const Action action;
};

// A subscription for TActionNotification whose action runs only when the
// predicate, given the notification as TPredicateNotification (that type or one
// of its bases or interfaces), answers true.
template <class TActionNotification, class TPredicateNotification>
class NotificationTriggerPredicate : public NotificationTriggerAction<TActionNotification> {
 public:
  using typename NotificationTriggerAction<TActionNotification>::Action;
  using PredicateArgument = NotificationArgument<TPredicateNotification>;
  using Predicate = std::function<bool(const PredicateArgument&)>;

  NotificationTriggerPredicate(Action givenAction, Predicate givenPredicate, int priority = 0)
      : NotificationTriggerAction<TActionNotification>(std::move(givenAction), priority),
        predicate(std::move(givenPredicate)) {
    if (!this->predicate) throw ArgumentNullException("predicate");
  }

  void Invoke(const INotification& notification) override {
    if (predicate(NotificationAs<PredicateArgument>(notification)))
      NotificationTriggerAction<TActionNotification>::Invoke(notification);
  }

  const Predicate predicate;
};

}  // namespace tv::framework
