#include "framework/register_types.hpp"

#include "framework/device/application_configuration.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/logging/debug_logging_configuration.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/save/base64_string.hpp"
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
  const platform::TypeInfo& haptics = r.Add<HapticFeedback>();
  r.AddEnum<HapticFeedback::ImpactStyle>(haptics);
  r.AddEnum<HapticFeedback::NotificationType>(haptics);
  const platform::TypeInfo& configuration = r.Add<ApplicationConfiguration>();
  r.AddEnum<ApplicationConfiguration::Platform>(configuration);
  r.Add<Base64String>();
}

}  // namespace tv::framework
