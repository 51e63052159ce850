/*
 * Holds the parts of the wrappers that need no template: the shared throwing helpers and the
 * choice of hook for an update type. ObjectWrapper::RegisterForUpdate builds its executor on the
 * delegate HookFor returns. The event interfaces are registered with reflection at the end.
 */
#include "framework/objects/object_wrapper.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace wrapper_detail {

void ThrowNoWrapper() { throw NullReferenceException("Object reference not set to an instance of an object."); }

void ThrowUnexpectedUpdateType(UpdateType updateType) {
  throw ArgumentException("Unexpected update-type " + platform::EnumToString(updateType));
}

UpdateDelegate HookFor(IObjectWrapperEvents& instance, UpdateType updateType) {
  switch (updateType) {
    case UpdateType::PerFrame: return UpdateDelegate(&instance, &IObjectWrapperEvents::OnUpdate);
    case UpdateType::LateFrame: return UpdateDelegate(&instance, &IObjectWrapperEvents::OnLateFrame);
    case UpdateType::FixedStep: return UpdateDelegate(&instance, &IObjectWrapperEvents::OnFixedStep);
  }
  // Reached only for a value with no case above; the call never returns, so no path falls off the
  // end.
  ThrowUnexpectedUpdateType(updateType);
}

// Never returns, which lets the base hooks end without giving an UpdateState.
void ThrowBaseHook() {
  throw InvalidOperationException("Don't call down to this base method - it's not necessary.");
}

}  // namespace wrapper_detail

TV_TYPE(IObjectWrapperEvents, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(IBehaviourWrapperEvents, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(IBehaviourEvents, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

}  // namespace tv::framework
