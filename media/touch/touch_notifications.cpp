/*
 * Registers the touch notification types for reflection, answers questions about touch lists, and
 * builds interaction notifications whose exact type is known only at run time. A behaviour's own
 * type, or an ancestor found by name, is used to close a generic definition from the registry; the
 * object made from it comes back as a BaseNotification and is cast to its carrier. The definitions
 * have to be registered before a factory runs, because the lookup result is dereferenced directly.
 * The counting methods keep no state and read the live records on each call.
 */
#include "media/touch/touch_notifications.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::media {

using framework::BaseNotification;

// The second argument is the C++ base class, or void for the two interfaces, which have none.
TV_TYPE(NotificationFirstTouchBegunOverUi, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationSingleTouchContinuesOverUi, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationMultiTouchContinues, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationNoTouches, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationSingleUiTouchAndLift, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationFirstTouchBegun, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationSingleTouchContinues, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationAdditionalTouchBegun, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationIsTouchingScreen, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationTouchedLifted, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationSingleTouchAndLift, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationSinglePressureTouch, BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(ITouchableBehaviour, void, "Tarvolin.Media", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(ITouchableBehaviourExtended, void, "Tarvolin.Media", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(NotificationTouchableObjectInteractionCarrier, BaseNotification, "Tarvolin.Media", TV_ABSTRACT)
TV_TYPE_END
TV_TYPE(NotificationTouchDownOnTouchableObjectCarrier, NotificationTouchableObjectInteractionCarrier,
        "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationTouchableObjectTouchedCarrier, NotificationTouchableObjectInteractionCarrier, "Tarvolin.Media")
TV_TYPE_END

void TouchedObjectsInfo::AddTouchedTouchableObject(TouchableObject* touchableObject,
                                                   const platform::RayHit& hitInfo) {
  // Both lists come into being together on the first add, so either both are present or neither
  // is. hasTouchedObject is not changed here.
  if (!TouchedObjects) TouchedObjects.emplace();
  if (!TouchedObjectsHitInfo) TouchedObjectsHitInfo.emplace();
  // The two pushes stay paired: index i in one list describes the same touch hit as index i in the
  // other.
  TouchedObjects->push_back(touchableObject);
  TouchedObjectsHitInfo->push_back(hitInfo);
}

// Inactive records stay in the list but add nothing: three records with one inactive give 2.
int NotificationAdditionalTouchBegun::ActiveTouchesCount() const {
  int count = 0;
  for (const TouchData* t : *CurrentTouches) count += t->IsActive() ? 1 : 0;
  return count;
}

// Also true for an empty list, whose count is 0.
bool NotificationTouchedLifted::NoTouchesRemain() const { return RemainingActiveTouchesCount() == 0; }

// Can be smaller than the list size: two records, one of them just lifted, give 1.
int NotificationTouchedLifted::RemainingActiveTouchesCount() const {
  int count = 0;
  for (const TouchData* t : *RemainingTouches) count += t->IsActive() ? 1 : 0;
  return count;
}

// An id that is not in the list gives false, as does a finger that is still active. An active
// record with the id does not end the search; only an inactive match does.
bool NotificationTouchedLifted::WasFingerIdLifted(int fingerId) const {
  for (const TouchData* t : *RemainingTouches)
    if (t->FingerId == fingerId && !t->IsActive()) return true;
  return false;
}

// The `1 suffix marks one generic parameter, matching the single type argument given to
// CloseGeneric.
const platform::TypeInfo& TouchableObjectNotificationHelper::TouchDownDefinition() {
  return *platform::TypeRegistry::Instance().FindByFullName("Tarvolin.Media.NotificationTouchDownOnTouchableObject`1");
}

const platform::TypeInfo& TouchableObjectNotificationHelper::TouchedDefinition() {
  return *platform::TypeRegistry::Instance().FindByFullName("Tarvolin.Media.NotificationTouchableObjectTouched`1");
}

// The type that closes the notification and the behaviour it carries are separate arguments, so
// the type may be an ancestor of the behaviour's class.
std::unique_ptr<BaseNotification> TouchableObjectNotificationHelper::CreateNotificationFromType(
    const platform::TypeInfo& notificationType, const platform::TypeInfo& type,
    framework::FrameworkBehaviour* linkedBehaviour) {
  auto& registry = platform::TypeRegistry::Instance();
  const platform::TypeInfo& closed = registry.CloseGeneric(notificationType, {&type});
  return platform::NewAs<BaseNotification>(closed, {platform::Boxed(linkedBehaviour)});
}

std::unique_ptr<BaseNotification> TouchableObjectNotificationHelper::CreateNotificationFromParentName(
    const platform::TypeInfo& notificationType, framework::FrameworkBehaviour* behaviour,
    const std::optional<std::string>& parentClassName) {
  // For a class C deriving from B deriving from A: no name picks B, "A" picks A after passing B,
  // and "C" throws because the walk starts at the base.
  const platform::TypeInfo& own = behaviour->GetType();
  const platform::TypeInfo* chosen = nullptr;
  if (!parentClassName) {
    chosen = own.base;
  } else {
    // The class itself is never a candidate.
    for (const platform::TypeInfo* t = own.base; t != nullptr; t = t->base)
      if (t->name == *parentClassName) {
        // The walk goes upwards, so the nearest ancestor with the name wins.
        chosen = t;
        break;
      }
  }
  // Reached when no ancestor matches, or when no name is given and the class has no base. The
  // message names the scene object, not the class.
  if (chosen == nullptr)
    throw InvalidOperationException("Class: '" + behaviour->sceneObject().name() + "' does not have a parent: '" +
                                    parentClassName.value_or("") + "' within its hierarchy");
  return CreateNotificationFromType(notificationType, *chosen, behaviour);
}

namespace {
// The cast is unchecked, so each caller must pair a definition with its own carrier class.
// Ownership passes straight from the old pointer to the new one.
template <class T>
std::unique_ptr<T> Downcast(std::unique_ptr<BaseNotification> made) {
  return std::unique_ptr<T>(static_cast<T*>(made.release()));
}
}  // namespace

// Uses the most derived class; to address an ancestor's closed form, use the variant below.
std::unique_ptr<NotificationTouchDownOnTouchableObjectCarrier>
NotificationTouchDownOnTouchableObjectCarrier::CreateNotification(framework::FrameworkBehaviour* behaviour) {
  return Downcast<NotificationTouchDownOnTouchableObjectCarrier>(TouchableObjectNotificationHelper::CreateNotificationFromType(
      TouchableObjectNotificationHelper::TouchDownDefinition(), behaviour->GetType(), behaviour));
}

std::unique_ptr<NotificationTouchDownOnTouchableObjectCarrier>
NotificationTouchDownOnTouchableObjectCarrier::CreateNotificationFromParentName(
    framework::FrameworkBehaviour* behaviour, const std::optional<std::string>& parentClassName) {
  return Downcast<NotificationTouchDownOnTouchableObjectCarrier>(
      TouchableObjectNotificationHelper::CreateNotificationFromParentName(
          TouchableObjectNotificationHelper::TouchDownDefinition(), behaviour, parentClassName));
}

std::unique_ptr<NotificationTouchableObjectTouchedCarrier> NotificationTouchableObjectTouchedCarrier::CreateNotification(
    framework::FrameworkBehaviour* behaviour) {
  return Downcast<NotificationTouchableObjectTouchedCarrier>(TouchableObjectNotificationHelper::CreateNotificationFromType(
      TouchableObjectNotificationHelper::TouchedDefinition(), behaviour->GetType(), behaviour));
}

std::unique_ptr<NotificationTouchableObjectTouchedCarrier>
NotificationTouchableObjectTouchedCarrier::CreateNotificationFromParentName(
    framework::FrameworkBehaviour* behaviour, const std::optional<std::string>& parentClassName) {
  return Downcast<NotificationTouchableObjectTouchedCarrier>(
      TouchableObjectNotificationHelper::CreateNotificationFromParentName(
          TouchableObjectNotificationHelper::TouchedDefinition(), behaviour, parentClassName));
}

}  // namespace tv::media
