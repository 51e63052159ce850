/*
 * Fills a type registry with the framework's reflected types, so that code can work with them
 * through their descriptions, as ManagerRoot does when it acquires a manager from one. The
 * platform libraries go in first, then the framework's own types topic by topic, and whole areas
 * are handed to their own register functions with the same registry. Ordinary classes need only
 * Add, while enumerations and open generics have their names, bases and interfaces spelt out here.
 * Some calls return a description that a later line uses, so those lines must keep their order.
 */
#include "framework/startup/register_types.hpp"

#include "framework/objects/behaviour_setup_handler.hpp"
#include "framework/debug/register_debug_types.hpp"
#include "framework/time/register_time_types.hpp"
#include "framework/device/application_configuration.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "framework/objects/disposable.hpp"
#include "framework/execution/async_execution_host.hpp"
#include "framework/execution/async_executor.hpp"
#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/base_executor.hpp"
#include "framework/execution/coroutine_executor.hpp"
#include "framework/execution/coroutine_wrapper.hpp"
#include "framework/execution/standard_errors.hpp"
#include "framework/services/execution_manager.hpp"
#include "framework/execution/update_collection.hpp"
#include "framework/execution/update_executor.hpp"
#include "framework/bundles/register_bundle_types.hpp"
#include "framework/cache/register_cache_types.hpp"
#include "framework/execution/update_type.hpp"
#include "framework/files/register_file_types.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "framework/assets/register_asset_types.hpp"
#include "framework/localisation/register_localisation_types.hpp"
#include "framework/mapping/register_mapping_types.hpp"
#include "framework/data/register_data_types.hpp"
#include "framework/extensions/register_extension_types.hpp"
#include "framework/scenes/register_scene_types.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/io/paths/base_path.hpp"
#include "framework/io/paths/project_paths.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_helper.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/logging/debug_logging_configuration.hpp"
#include "framework/services/debug_logging_configuration_manager.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/maths/register_maths_types.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/services/base_notification_object.hpp"
#include "framework/state/register_state_types.hpp"
#include "framework/controllers/register_controller_types.hpp"
#include "framework/notifications/notification.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/objects/object_wrapper.hpp"
#include "framework/objects/object_wrapper_events.hpp"
#include "framework/reflection/binding_flags.hpp"
#include "framework/save/base64_string.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/root/tarvolin_root.hpp"
#include "framework/root/unhandled_exception_handler.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/net/register_types.hpp"
#include "platform/physics/register_types.hpp"
#include "platform/render/register_types.hpp"

namespace tv::framework {

// No state is kept between calls: each call runs the whole list against the registry it is given.
// A type named here needs its header included above.
void RegisterTypes(platform::TypeRegistry& r) {
  // The platform libraries that the engine does not register itself.
  platform::physics::RegisterTypes(r);
  platform::render::RegisterTypes(r);
  platform::net::RegisterTypes(r);
  // Logging
  r.Add<IDebugLogType>();
  r.Add<DebugLogging>();
  r.Add<DebugLoggingConfiguration>();
  // Reflection and JSON
  r.AddEnum<BindingFlags>("System.Reflection");
  // An enumeration has no class body to carry the reflection macros, so its namespace is given
  // here as text. It is the reflected namespace, not the C++ one.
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

  // Framework behaviours and update registration.
  r.Add<IDisposable>();
  r.AddEnum<UpdateType>("Tarvolin");
  r.AddEnum<UpdateState>("Tarvolin");
  r.Add<IObjectWrapperEvents>();
  r.Add<IBehaviourWrapperEvents>();
  r.Add<IBehaviourEvents>();
  r.Add<FrameworkBehaviour>();
  r.Add<FrameworkDataObject>();
  // The name follows the .NET convention, where the suffix gives the number of type parameters.
  // The description is kept because the next registration needs it as its base.
  const platform::TypeInfo& objectWrapper =
      r.AddGenericDefinition<ObjectWrapper>("ObjectWrapper`1", "Tarvolin").Interface(platform::TypeOf<IDisposable>()).type();
  // The base is itself an open generic, so it is passed to GenericBase as the description obtained
  // above. ObjectWrapper must therefore be registered first.
  r.AddGenericDefinition<BehaviourWrapper>("BehaviourWrapper`1", "Tarvolin").GenericBase(objectWrapper);
  r.Add<BehaviourSetupHandler>();

  // The frame loop and its executors.
  r.Add<TarvolinRoot>();
  r.Add<UnhandledExceptionHandler>();
  r.Add<AsyncExecutionHost>();
  r.Add<UpdateCollection>();
  r.Add<IAsyncExecutor>();
  // Marked abstract because the open definition is not something to create; UpdateExecutor and
  // CoroutineExecutor are added below as ordinary classes.
  r.AddGenericDefinition<BaseExecutor>("BaseExecutor`1", "Tarvolin")
      .Base(platform::TypeOf<FrameworkDataObject>())
      .Interface(platform::TypeOf<IAsyncExecutor>())
      .Abstract();
  r.Add<UpdateExecutor>();
  r.Add<CoroutineExecutor>();
  r.Add<CoroutineWrapper>();
  r.Add<AsyncExecutorCollection>();
  r.Add<HierarchyHelper>();

  // Managers, managed objects and the notification bus.
  r.Add<IInitialiser>();
  // The empty argument list picks the template's default argument, which gives a closed type that
  // Add can take. The managed definitions below list it as their interface whatever their own
  // argument is.
  r.Add<IManaged<>>();
  r.Add<INotification>();
  r.Add<BaseNotification>();
  r.Add<INotificationListener>();
  r.Add<IListenAndNotify>();
  // ManagerRoot::AcquireManager tests a requested type against this description and refuses one
  // that is not assignable to it.
  r.Add<BaseManager>();
  r.Add<Manager>();
  // Names no base, unlike the other two managed kinds, and lists IObjectWrapperEvents as well.
  // These lists are written by hand, so a change to the template's interfaces has to be repeated
  // here.
  r.AddGenericDefinition<ManagedObject>("ManagedObject`1", "Tarvolin")
      .Interface(platform::TypeOf<IManaged<>>())
      .Interface(platform::TypeOf<IListenAndNotify>())
      .Interface(platform::TypeOf<IObjectWrapperEvents>())
      .Abstract();
  r.AddGenericDefinition<ManagedBehaviour>("ManagedBehaviour`1", "Tarvolin")
      .Base(platform::TypeOf<FrameworkBehaviour>())
      .Interface(platform::TypeOf<IManaged<>>())
      .Interface(platform::TypeOf<IListenAndNotify>())
      .Abstract();
  r.AddGenericDefinition<ManagedDataObject>("ManagedDataObject`1", "Tarvolin")
      .Base(platform::TypeOf<FrameworkDataObject>())
      .Interface(platform::TypeOf<IManaged<>>())
      .Interface(platform::TypeOf<IListenAndNotify>())
      .Abstract();
  r.Add<NotificationManager>();
  r.Add<BaseNotificationObject<>>();
  // The same template is registered twice: the line above adds the form with the default argument,
  // and this one adds the open definition with that form as its base.
  r.AddGenericDefinition<BaseNotificationObject>("BaseNotificationObject`1", "Tarvolin")
      .Base(platform::TypeOf<BaseNotificationObject<>>())
      .Abstract();

  // The main-thread queue and the logging configuration.
  r.Add<ExecutionManager>();
  r.Add<DebugLoggingConfigurationManager>();

  // Device helpers and the save store.
  const platform::TypeInfo& haptics = r.Add<HapticFeedback>();
  // The enumeration is nested in HapticFeedback, so the class's description takes the place of the
  // namespace text. The class must be added before its enumerations for that reason.
  r.AddEnum<HapticFeedback::ImpactStyle>(haptics);
  r.AddEnum<HapticFeedback::NotificationType>(haptics);
  const platform::TypeInfo& configuration = r.Add<ApplicationConfiguration>();
  r.AddEnum<ApplicationConfiguration::Platform>(configuration);
  r.Add<Base64String>();
  r.Add<SaveGameManager>();

  // Scenes and assets.
  RegisterSceneTypes(r);
  RegisterAssetTypes(r);

  // The initialiser and the manager root.
  r.Add<ManagerRoot>();
  r.Add<Initialiser>();
  r.Add<SceneInitialiser>();
  r.Add<StartupSaveGameManager>();
  r.Add<FrameworkStartupInitialiser>();

  // Asynchronous operations and their errors.
  r.Add<ExceptionError>();
  r.Add<LogError>();

  // The area functions share only the registry, so the types of one area can change without
  // touching this list.
  RegisterMathsTypes(r);
  RegisterTimeTypes(r);
  RegisterStateTypes(r);
  RegisterControllerTypes(r);
  RegisterDebugTypes(r);
  RegisterFileTypes(r);
  RegisterCacheTypes(r);
  RegisterBundleTypes(r);
  RegisterExtensionTypes(r);
  RegisterDataTypes(r);
  RegisterLocalisationTypes(r);
  RegisterMappingTypes(r);
}

}  // namespace tv::framework
