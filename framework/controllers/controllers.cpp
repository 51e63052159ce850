/*
 * Defines the reflection entries of the controller types that take no type argument.
 */
#include "framework/controllers/controller.hpp"
#include "framework/controllers/controller_initialisation_wrapper.hpp"
#include "framework/controllers/notification_controller.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

// TV_NAME drops the `<void>` from the entry's name; the one-parameter template is registered
// separately, under a name ending in `1.
TV_TYPE(IController<void>, void, "Tarvolin", TV_INTERFACE, TV_NAME("IController"))
TV_TYPE_END

TV_TYPE(IProxy, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(ControllerInitialisationWrapper<void>, void, "Tarvolin", TV_NAME("ControllerInitialisationWrapper"))
TV_TYPE_END

TV_TYPE(BaseNotificationController<void>, BaseNotificationObject<void>, "Tarvolin", TV_ABSTRACT,
        TV_NAME("BaseNotificationController"), TV_INTERFACES(IController<void>))
TV_TYPE_END

}  // namespace tv::framework
