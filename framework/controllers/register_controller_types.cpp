/*
 * Adds the controller family to the type registry, plain types as well as generic definitions. The
 * order matters, since later entries refer to the type infos returned by earlier ones.
 */
#include "framework/controllers/register_controller_types.hpp"

#include "framework/controllers/controller.hpp"
#include "framework/controllers/controller_group.hpp"
#include "framework/controllers/controller_initialisation_wrapper.hpp"
#include "framework/controllers/notification_controller.hpp"
#include "framework/controllers/reference_count.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterControllerTypes(platform::TypeRegistry& r) {
  const platform::TypeInfo& controller = r.Add<IController<>>();
  r.AddGenericDefinition<IController>("IController`1", "Tarvolin")
      .Kind(platform::TypeKind::Interface)
      .Interface(controller)
      .Abstract();
  r.Add<IProxy>();
  const platform::TypeInfo& wrapper = r.Add<ControllerInitialisationWrapper<>>();
  // The enum is nested, so it is registered with its declaring type, which must already have its
  // entry.
  r.AddEnum<ControllerInitialisationWrapper<>::State>(wrapper);
  r.AddGenericDefinition<ControllerInitialisationWrapper>("ControllerInitialisationWrapper`1", "Tarvolin")
      .Interface(platform::TypeOf<IDisposable>());
  r.Add<BaseNotificationController<>>();
  // The generic base is looked up by name, so BaseNotificationObject`1 has to be registered before
  // this function runs.
  r.AddGenericDefinition<BaseNotificationController>("BaseNotificationController`1", "Tarvolin")
      .GenericBase(r.GetByFullName("Tarvolin.BaseNotificationObject`1"))
      .Interface(controller)
      .Abstract();
  r.Add<ControllerGroup>();
  r.AddGenericDefinition<ReferenceCount>("ReferenceCount`1", "Tarvolin");
}

}  // namespace tv::framework
