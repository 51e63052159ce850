/*
 * Registers the proxy-less notification object with reflection as an abstract type, under a name
 * without template brackets.
 */
#include "framework/services/base_notification_object.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(BaseNotificationObject<void>, FrameworkDataObject, "Tarvolin", TV_ABSTRACT, TV_NAME("BaseNotificationObject"),
        TV_INTERFACES(IListenAndNotify, INotificationListener))
TV_TYPE_END

}  // namespace tv::framework
