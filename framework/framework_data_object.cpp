/*
 * Ties the wrapper behind update registrations and executors to the enabled state of a data
 * object. OnEnable makes a new one, and OnDisable or Dispose ends it, whichever comes first; the
 * later call finds none and does nothing. Enabling again therefore starts with a fresh wrapper,
 * not with the state of the last one.
 */
#include "framework/framework_data_object.hpp"

#include "framework/engine_report.hpp"
#include "framework/object_wrapper.hpp"

namespace tv::framework {

FrameworkDataObject::FrameworkDataObject() = default;

FrameworkDataObject::~FrameworkDataObject() {
  // Freed while enabled (its last reference went): the executors still point
  // at this object.
  if (wrapper_) {
    try {
      // The derived parts are already destroyed here, so a virtual hook called during disposal
      // would reach this class's version.
      DisposeWrapper();
    } catch (...) {
      ReportToEngine(std::current_exception(), nullptr);
    }
  }
}

ObjectWrapper<FrameworkDataObject>& FrameworkDataObject::Wrapper() const {
  if (!wrapper_) wrapper_detail::ThrowNoWrapper();
  return *wrapper_;
}

void FrameworkDataObject::DisposeWrapper() {
  if (!wrapper_) return;
  wrapper_->Dispose();
  wrapper_.reset();
}

void FrameworkDataObject::OnEnable() { wrapper_ = std::make_unique<ObjectWrapper<FrameworkDataObject>>(this); }

void FrameworkDataObject::OnDisable() { DisposeWrapper(); }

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

// This throws once the wrapper is gone, so an override of OnDisable that unregisters has to do so
// before it calls the base OnDisable.
void FrameworkDataObject::UnregisterForUpdate(UpdateType updateType) { Wrapper().UnregisterForUpdate(updateType); }

}  // namespace tv::framework
