/*
 * Enters the framework's types into the registry passed in, one call per type and in a fixed
 * sequence. That sequence matters beyond this function, since TypeImplementationHandler numbers
 * types in the order the registry returns them. Moving or inserting a line can therefore shift the
 * ids of the types after it.
 */
#include "framework/register_types.hpp"

#include "framework/device/application_configuration.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "framework/io/paths/base_path.hpp"
#include "framework/io/paths/project_paths.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_helper.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/logging/debug_logging_configuration.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/reflection/binding_flags.hpp"
#include "framework/save/base64_string.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterTypes(platform::TypeRegistry& r) {
  // Logging
  r.Add<IDebugLogType>();
  r.Add<DebugLogging>();
  r.Add<DebugLoggingConfiguration>();
  // Managers and notifications
  r.Add<IInitialiser>();
  // Registers the instantiation with default template arguments; each other instantiation of
  // IManaged is a distinct C++ type that this line does not cover.
  r.Add<IManaged<>>();
  r.Add<INotification>();
  r.Add<BaseNotification>();
  r.Add<INotificationListener>();
  // Reflection and JSON
  r.AddEnum<BindingFlags>("System.Reflection");
  r.AddEnum<JsonTypeHandling>("Tarvolin");
  r.Add<SerialiseIncludeAttribute>();
  r.Add<SerialiseNameAttribute>();
  r.Add<SerialiseEnumerationAsStringAttribute>();
  r.Add<SerialiseIgnoreAttribute>();
  r.Add<SerialiseOptInAttribute>();
  r.Add<SerialisableTypeAttribute>();
  r.Add<SerialiseConstructorAttribute>();
  r.Add<SingleFieldClassAttribute>();
  r.Add<ExtendedAttribute>();
  r.Add<IgnorePrefabSerialisationAttribute>();
  r.Add<NullPrefabSerialisationAttribute>();
  // Paths
  r.Add<BasePath>();
  r.Add<SystemPath>();
  r.Add<RelativePath>();
  r.Add<ProjectRelativePath>();
  r.Add<ResourcesPath>();
  // Device helpers and the save store
  const platform::TypeInfo& haptics = r.Add<HapticFeedback>();
  // Add must come first, as its result is the owner passed for both nested enums. The reference is
  // used again after the first AddEnum, so it has to stay valid while the registry grows.
  r.AddEnum<HapticFeedback::ImpactStyle>(haptics);
  r.AddEnum<HapticFeedback::NotificationType>(haptics);
  const platform::TypeInfo& configuration = r.Add<ApplicationConfiguration>();
  r.AddEnum<ApplicationConfiguration::Platform>(configuration);
  r.Add<Base64String>();
}

}  // namespace tv::framework
