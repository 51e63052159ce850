/*
 * Gives a data object its registrations and executors through a wrapper built on demand. OnEnable
 * only opens a gate; the first call that goes through Wrapper() builds the wrapper, and OnDisable
 * or Dispose shuts the gate and disposes it. Reset and IsRegisteredForUpdate look at the slot
 * directly, so they never build one.
 */
#include "framework/objects/framework_data_object.hpp"

#include "framework/objects/object_wrapper.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

FrameworkDataObject::FrameworkDataObject() = default;
FrameworkDataObject::~FrameworkDataObject() = default;

ObjectWrapper<FrameworkDataObject>& FrameworkDataObject::Wrapper() {
  if (!wrapper_ && wrapperAllowed_) wrapper_.Create(this);
  // With the gate shut and the slot empty, this dereference throws NullReferenceException.
  return *wrapper_;
}

void FrameworkDataObject::DisposeWrapper() {
  // Shut first, so the gate stays shut even if disposing throws.
  wrapperAllowed_ = false;
  wrapper_.Dispose();
}

// Most data objects (executors among them) never register: the wrapper is
// made when first needed.
void FrameworkDataObject::OnEnable() { wrapperAllowed_ = true; }

void FrameworkDataObject::OnDisable() { DisposeWrapper(); }

// Repeating this is harmless, since an empty slot returns at once; a new wrapper needs another
// OnEnable.
void FrameworkDataObject::Dispose() { DisposeWrapper(); }

void FrameworkDataObject::Reset() {
  if (wrapper_) wrapper_->Reset();
}

UpdateState FrameworkDataObject::OnUpdate() { wrapper_detail::ThrowBaseHook(); }
UpdateState FrameworkDataObject::OnLateFrame() { wrapper_detail::ThrowBaseHook(); }
UpdateState FrameworkDataObject::OnFixedStep() { wrapper_detail::ThrowBaseHook(); }

AsyncExecutorCollection& FrameworkDataObject::GetAsynchronousExecutors() { return Wrapper().AsynchronousExecutors(); }

bool FrameworkDataObject::IsRegisteredForUpdate(UpdateType updateType) const {
  return wrapper_ && wrapper_->IsRegisteredForUpdate(updateType);
}

void FrameworkDataObject::RegisterForUpdate(UpdateType updateType) { Wrapper().RegisterForUpdate(updateType, this); }

void FrameworkDataObject::UnregisterForUpdate(UpdateType updateType) { Wrapper().UnregisterForUpdate(updateType); }

TV_TYPE(FrameworkDataObject, platform::DataObject, "Tarvolin",
        TV_INTERFACES(IObjectWrapperEvents, IDisposable, IDebugLogType))
  TV_METHOD(Reset)
  TV_METHOD(Dispose)
TV_TYPE_END

}  // namespace tv::framework
