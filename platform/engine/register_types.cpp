/*
 * Adds the engine's object types, its asset types and the RuntimePlatform enum to the registry it
 * is given. It keeps no state of its own; a new engine type needs its line here to be registered.
 */
#include "platform/engine/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/device/runtime_platform_enum.hpp"
#include "platform/engine/asset_types.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform::engine {

// The engine's types, in declaration order; after core's.
void RegisterTypes(TypeRegistry& r) {
  r.Add<Object>();
  r.Add<Component>();
  r.Add<Behaviour>();
  r.Add<Transform>();
  r.Add<SceneObject>();
  r.Add<DataObject>();
  r.Add<StepRoutine>();
  r.Add<RoutineHandle>();
  RegisterAssetTypes(r);
  r.AddEnum<RuntimePlatform>("Engine");
}

}  // namespace tv::platform::engine
