/*
 * Fills the type registry with the touch records, notifications, interfaces and manager classes.
 * Plain types need one Add each. The two generic touchable-object notifications take more: an
 * abstract generic base is defined first, then each derives from it and names the C++ carrier
 * class that stands behind its closed forms.
 */
#include "media/touch/register_touch_types.hpp"

#include "media/touch/touch_data.hpp"
#include "media/touch/touch_manager.hpp"
#include "media/touch/touch_notifications.hpp"
#include "media/touch/touchable_object.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::media {

void RegisterTouchTypes(platform::TypeRegistry& r) {
  r.Add<TouchData>();
  r.Add<InputSwipeData>();
  r.Add<InputTiltData>();
  r.Add<InputZoomData>();
  r.Add<InputRotateData>();
  r.Add<NotificationInputSwipe>();
  r.Add<NotificationInputTilt>();
  r.Add<NotificationInputZoom>();
  r.Add<NotificationInputRotate>();
  r.Add<NotificationFirstTouchBegun>();
  r.Add<NotificationFirstTouchBegunOverUi>();
  r.Add<NotificationAdditionalTouchBegun>();
  r.Add<NotificationSingleTouchContinues>();
  r.Add<NotificationSingleTouchContinuesOverUi>();
  r.Add<NotificationMultiTouchContinues>();
  r.Add<NotificationIsTouchingScreen>();
  r.Add<NotificationNoTouches>();
  r.Add<NotificationTouchedLifted>();
  r.Add<NotificationSingleTouchAndLift>();
  r.Add<NotificationSingleUiTouchAndLift>();
  r.Add<NotificationSinglePressureTouch>();
  r.Add<ITouchableBehaviour>();
  r.Add<ITouchableBehaviourExtended>();
  // The carriers are concrete classes and go in like other plain types; the generic definitions
  // below refer to two of them by class.
  r.Add<NotificationTouchableObjectInteractionCarrier>();
  r.Add<NotificationTouchDownOnTouchableObjectCarrier>();
  r.Add<NotificationTouchableObjectTouchedCarrier>();
  // Must precede the two definitions below, which both take this reference as their generic base.
  // The `1 suffix is the .NET way of naming a generic type with one type parameter.
  const platform::TypeInfo& interaction =
      r.AddGenericDefinition("NotificationTouchableObjectInteraction`1", "Tarvolin.Media", 1)
          .Base(platform::TypeOf<framework::BaseNotification>())
          .Abstract()
          .type();
  r.AddGenericDefinition<NotificationTouchDownOnTouchableObject>("NotificationTouchDownOnTouchableObject`1",
                                                                 "Tarvolin.Media")
      .GenericBase(interaction)
      .OnClose([](platform::ClosedGeneric& c) {
        // Names the carrier's constructor by its parameter list, so a changed constructor
        // signature has to be followed here and in the block below.
        c.CarrierCtor<NotificationTouchDownOnTouchableObjectCarrier, framework::FrameworkBehaviour*>();
      });
  r.AddGenericDefinition<NotificationTouchableObjectTouched>("NotificationTouchableObjectTouched`1", "Tarvolin.Media")
      .GenericBase(interaction)
      .OnClose([](platform::ClosedGeneric& c) {
        c.CarrierCtor<NotificationTouchableObjectTouchedCarrier, framework::FrameworkBehaviour*>();
      });
  r.Add<IInputHandlerManager>();
  r.Add<TouchableObject>();
  r.Add<TouchManager>();
}

}  // namespace tv::media
