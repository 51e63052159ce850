// The touch notifications the touch manager raises, the data handed to a
// touched behaviour, and the interaction notifications closed over a
// behaviour class that is known only at run time.
//
// Payloads are references to the manager's live records and its reused list
// of this frame's records: a listener that keeps them sees them change.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/notifications/notification.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "media/touch/touch_data.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/physics/physics.hpp"

namespace tv::media {

// A forward declaration is enough, since only pointers to it are stored here.
class TouchableObject;
using TouchList = std::vector<TouchData*>;

// What the hit test found: touched objects and their hits, same order.
struct TouchedObjectsInfo {
  // Separate from the lists: AddTouchedTouchableObject leaves it alone, so whoever fills this
  // structure sets it as well.
  bool hasTouchedObject = false;
  // Absent until the first object is added.
  std::optional<std::vector<TouchableObject*>> TouchedObjects;
  std::optional<std::vector<platform::RayHit>> TouchedObjectsHitInfo;

  void AddTouchedTouchableObject(TouchableObject* touchableObject, const platform::RayHit& hitInfo);
};

// Defines a notification with one public payload, stored exactly as passed to the constructor. The
// macro is undefined after its last use, so it does not leak into files that include this header.
#define TV_TOUCH_NOTIFICATION_1(Name, Type, Field)                      \
  class Name : public framework::BaseNotification {                     \
    TV_REFLECTABLE(Name);                                               \
                                                                        \
   public:                                                              \
    explicit Name(Type field) : Field(field) {}                         \
    Type Field;                                                         \
  };

// Four of these hold a pointer they do not own. NotificationNoTouches holds a float by value, so
// its number stays as it was when raised.
TV_TOUCH_NOTIFICATION_1(NotificationFirstTouchBegunOverUi, TouchData*, NewTouchOverUi)
TV_TOUCH_NOTIFICATION_1(NotificationSingleTouchContinuesOverUi, TouchData*, ContinuedTouch)
TV_TOUCH_NOTIFICATION_1(NotificationMultiTouchContinues, const TouchList*, Touches)
TV_TOUCH_NOTIFICATION_1(NotificationNoTouches, float, InactivityTimeInSeconds)
TV_TOUCH_NOTIFICATION_1(NotificationSingleUiTouchAndLift, TouchData*, TapTouchData)
#undef TV_TOUCH_NOTIFICATION_1

class NotificationFirstTouchBegun : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationFirstTouchBegun);

 public:
  // Both pointers are borrowed and nothing here frees them, so the record and the hit information
  // must outlive the delivery.
  NotificationFirstTouchBegun(TouchData* newTouch, const TouchedObjectsInfo* info)
      : NewTouch(newTouch), TouchedObjectsInfo(info) {}
  TouchData* NewTouch;
  const media::TouchedObjectsInfo* TouchedObjectsInfo;
};

class NotificationSingleTouchContinues : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationSingleTouchContinues);

 public:
  NotificationSingleTouchContinues(TouchData* continuedTouch, const TouchedObjectsInfo* info)
      : ContinuedTouch(continuedTouch), TouchedObjectsInfo(info) {}
  TouchData* ContinuedTouch;
  // Borrowed in the same way as in NotificationFirstTouchBegun; copy the structure to keep the
  // hits beyond the callback.
  const media::TouchedObjectsInfo* TouchedObjectsInfo;
};

class NotificationAdditionalTouchBegun : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationAdditionalTouchBegun);

 public:
  explicit NotificationAdditionalTouchBegun(const TouchList* currentTouches) : CurrentTouches(currentTouches) {}
  // Counted afresh on each call rather than stored at construction, so a later call can give a
  // different answer once a record changes state.
  int ActiveTouchesCount() const;
  const TouchList* CurrentTouches;
};

// Has no payload; its type is the whole message.
class NotificationIsTouchingScreen : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationIsTouchingScreen);

 public:
  NotificationIsTouchingScreen() = default;
};

class NotificationTouchedLifted : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationTouchedLifted);

 public:
  explicit NotificationTouchedLifted(const TouchList* remainingTouches) : RemainingTouches(remainingTouches) {}
  bool NoTouchesRemain() const;
  int RemainingActiveTouchesCount() const;
  bool WasFingerIdLifted(int fingerId) const;
  // Despite the name, this may still hold records that are no longer active. WasFingerIdLifted
  // relies on finding them here, while the counting methods skip them, so filtering them out
  // beforehand would make that query return false for lifted fingers.
  const TouchList* RemainingTouches;
};

class NotificationSingleTouchAndLift : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationSingleTouchAndLift);

 public:
  NotificationSingleTouchAndLift(TouchData* tapTouchData, bool touchedObjectOrUi)
      : TapTouchData(tapTouchData), TouchedObjectOrUi(touchedObjectOrUi) {}
  TouchData* TapTouchData;
  // One flag covers both causes, so a listener cannot tell from it whether an object or the
  // interface was touched.
  bool TouchedObjectOrUi;
};

// Carried for pressure touches, which this game does not detect: never raised.
class NotificationSinglePressureTouch : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationSinglePressureTouch);

 public:
  enum class Mode { Exceeded = 0, Released = 1 };
  // The touch type is qualified with its namespace because this class has a member with the same
  // name, which hides the type inside the class.
  NotificationSinglePressureTouch(media::TouchData* touchData, Mode pressureMode, bool touchedObjectOrUi, float threshold)
      : TouchData(touchData), PressureMode(pressureMode), TouchedObjectOrUi(touchedObjectOrUi), Threshold(threshold) {}
  media::TouchData* TouchData;
  Mode PressureMode;
  bool TouchedObjectOrUi;
  float Threshold;
};

// Mixes two lifetimes: RaycastHit is a copy and stays fixed, while TouchData points to a live
// record that goes on changing.
struct TouchableBehaviourData {
  TouchableBehaviourData(media::TouchData* touchData, const platform::RayHit& raycastHit, bool pressureTouch)
      : TouchData(touchData), RaycastHit(raycastHit), PressureTouch(pressureTouch) {}
  media::TouchData* TouchData;
  platform::RayHit RaycastHit;
  bool PressureTouch;
};

// Independent of ITouchableBehaviourExtended: neither derives from the other, so implementing one
// does not provide the other. This form receives no details of the touch.
class ITouchableBehaviour {
  TV_REFLECTABLE(ITouchableBehaviour);

 public:
  virtual ~ITouchableBehaviour() = default;
  virtual void OnTouched() = 0;
};

class ITouchableBehaviourExtended {
  TV_REFLECTABLE(ITouchableBehaviourExtended);

 public:
  virtual ~ITouchableBehaviourExtended() = default;
  // The data arrives by reference, so an implementation that needs it after returning should copy
  // it. The copy still shares the touch record through its pointer.
  virtual void OnTouched(const TouchableBehaviourData& data) = 0;
};

// The carriers: one class per kind for every closed form, reporting the
// closed type the bus delivers by.
class NotificationTouchableObjectInteractionCarrier : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationTouchableObjectInteractionCarrier);

 public:
  // Reports the closed type given at construction instead of the carrier's own class. One carrier
  // class can therefore stand for Fan, or for another behaviour class, without a C++ class for
  // each.
  const platform::TypeInfo& GetType() const override { return *type_; }
  // Not owned. The behaviour must still be alive when a listener reads this.
  framework::FrameworkBehaviour* TouchLinkedBehaviour;

 protected:
  // Protected, so an interaction notification is made through one of the derived kinds. The
  // address of the type is kept, so the type information must outlive the notification.
  NotificationTouchableObjectInteractionCarrier(const platform::TypeInfo& closed,
                                                framework::FrameworkBehaviour* behaviour)
      : TouchLinkedBehaviour(behaviour), type_(&closed) {}

 private:
  // Taken from a reference and set only in the constructor, which is why GetType dereferences it
  // without a check.
  const platform::TypeInfo* type_;
};

class NotificationTouchDownOnTouchableObjectCarrier : public NotificationTouchableObjectInteractionCarrier {
  TV_REFLECTABLE(NotificationTouchDownOnTouchableObjectCarrier);

 public:
  // The closed type is accepted as given; nothing here checks that it belongs to the touch-down
  // kind, so the caller has to match them.
  NotificationTouchDownOnTouchableObjectCarrier(const platform::TypeInfo& closed,
                                                framework::FrameworkBehaviour* behaviour)
      : NotificationTouchableObjectInteractionCarrier(closed, behaviour) {}

  // For the behaviour's own run-time class / for an ancestor chosen by name
  // (none: the immediate base).
  static std::unique_ptr<NotificationTouchDownOnTouchableObjectCarrier> CreateNotification(
      framework::FrameworkBehaviour* behaviour);
  // Unlike CreateNotification, this throws when no ancestor fits, before a notification is made.
  // The result is typed by the ancestor but still carries the behaviour itself.
  static std::unique_ptr<NotificationTouchDownOnTouchableObjectCarrier> CreateNotificationFromParentName(
      framework::FrameworkBehaviour* behaviour, const std::optional<std::string>& parentClassName);
};

// Has the same data as the touch-down carrier, but is a separate class so that the two kinds stay
// distinct in C++ as well as in reflection.
class NotificationTouchableObjectTouchedCarrier : public NotificationTouchableObjectInteractionCarrier {
  TV_REFLECTABLE(NotificationTouchableObjectTouchedCarrier);

 public:
  NotificationTouchableObjectTouchedCarrier(const platform::TypeInfo& closed, framework::FrameworkBehaviour* behaviour)
      : NotificationTouchableObjectInteractionCarrier(closed, behaviour) {}

  // The caller owns the result. The closed type follows the run-time class, so a base-class
  // pointer to a Fan still gives the form closed over Fan.
  static std::unique_ptr<NotificationTouchableObjectTouchedCarrier> CreateNotification(
      framework::FrameworkBehaviour* behaviour);
  static std::unique_ptr<NotificationTouchableObjectTouchedCarrier> CreateNotificationFromParentName(
      framework::FrameworkBehaviour* behaviour, const std::optional<std::string>& parentClassName);
};

// What listeners subscribe with: bus.Listen<NotificationTouchableObjectTouched<Fan>>(...).
template <class LinkedBehaviour>
class NotificationTouchDownOnTouchableObject : public NotificationTouchDownOnTouchableObjectCarrier {
 public:
  using Carrier = NotificationTouchDownOnTouchableObjectCarrier;
  // The closed type is fixed at compile time by LinkedBehaviour, whatever the pointer refers to at
  // run time. LinkedBehaviour has to derive from FrameworkBehaviour for the pointer to convert.
  explicit NotificationTouchDownOnTouchableObject(LinkedBehaviour* behaviour)
      : Carrier(platform::TypeOf<NotificationTouchDownOnTouchableObject>(), behaviour) {}
};

// Adds no fields to the carrier, so everything a listener reads is available through the carrier
// class.
template <class LinkedBehaviour>
class NotificationTouchableObjectTouched : public NotificationTouchableObjectTouchedCarrier {
 public:
  using Carrier = NotificationTouchableObjectTouchedCarrier;
  // Given a Fan pointer to an object of a class derived from Fan, this reports the form closed
  // over Fan, whereas CreateNotification would report the derived class.
  explicit NotificationTouchableObjectTouched(LinkedBehaviour* behaviour)
      : Carrier(platform::TypeOf<NotificationTouchableObjectTouched>(), behaviour) {}
};

// The abstract kind both derive from, for reflection.
template <class LinkedBehaviour>
class NotificationTouchableObjectInteraction;

// Shared by both carriers and never instantiated. CreateNotificationFromParentName only chooses
// the ancestor, then hands over to CreateNotificationFromType, so closing and construction happen
// in one place.
class TouchableObjectNotificationHelper {
 public:
  TouchableObjectNotificationHelper() = delete;
  // The generic kind (a registered definition) closed over `type`, made with the behaviour.
  static std::unique_ptr<framework::BaseNotification> CreateNotificationFromType(
      const platform::TypeInfo& notificationType, const platform::TypeInfo& type,
      framework::FrameworkBehaviour* linkedBehaviour);
  // InvalidOperationException "Class: '<object>' does not have a parent: '<name>' within its hierarchy".
  static std::unique_ptr<framework::BaseNotification> CreateNotificationFromParentName(
      const platform::TypeInfo& notificationType, framework::FrameworkBehaviour* behaviour,
      const std::optional<std::string>& parentClassName);

  // Looked up by name in the registry on each call and returned by reference; the caller does not
  // own it.
  static const platform::TypeInfo& TouchDownDefinition();
  static const platform::TypeInfo& TouchedDefinition();
};

}  // namespace tv::media
