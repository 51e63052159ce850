#include "framework/register_types.hpp"

#include "framework/execution/errors.hpp"
#include "framework/framework_startup_initialiser.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/logging/debug_logging_configuration.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/managers/initialiser.hpp"
#include "framework/managers/manager_root.hpp"
#include "framework/notifications/notification.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterTypes(platform::TypeRegistry& r) {
  r.Add<IDebugLogType>();
  r.Add<DebugLogging>();
  r.Add<DebugLoggingConfiguration>();
  r.Add<IInitialiser>();
  r.Add<IManaged<>>();
  r.Add<INotification>();
  r.Add<BaseNotification>();
  r.Add<INotificationListener>();
  r.Add<ExceptionError>();
  r.Add<LogError>();
  r.Add<ManagerRoot>();
  r.Add<Initialiser>();
  r.Add<FrameworkStartupInitialiser>();
}

}  // namespace tv::framework
