/*
 * Ties a component's update registrations and executors to a wrapper that lives from OnCreate to
 * OnDestroy. Registration and executor calls forward to it and throw when it is absent, while
 * Reset and IsRegisteredForUpdate accept its absence. OnApplicationQuit sets a flag that turns
 * later unregistrations into no-ops.
 */
#include "framework/objects/framework_behaviour.hpp"

#include "framework/objects/object_wrapper.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

FrameworkBehaviour::FrameworkBehaviour() = default;
// Defined here because destroying the slot needs the complete BehaviourWrapper, which the header
// only declares.
FrameworkBehaviour::~FrameworkBehaviour() = default;

void FrameworkBehaviour::OnCreate() { wrapper_.Create(this); }

void FrameworkBehaviour::Reset() {
  if (wrapper_) wrapper_->Reset();
}

void FrameworkBehaviour::OnDestroy() { wrapper_.Dispose(); }

void FrameworkBehaviour::OnApplicationQuit() { isQuittingApplication_ = true; }

UpdateState FrameworkBehaviour::OnUpdate() { wrapper_detail::ThrowBaseHook(); }
UpdateState FrameworkBehaviour::OnLateFrame() { wrapper_detail::ThrowBaseHook(); }
UpdateState FrameworkBehaviour::OnFixedStep() { wrapper_detail::ThrowBaseHook(); }

AsyncExecutorCollection& FrameworkBehaviour::GetAsynchronousExecutors() { return wrapper_->AsynchronousExecutors(); }

bool FrameworkBehaviour::IsRegisteredForUpdate(UpdateType updateType) const {
  return wrapper_ && wrapper_->IsRegisteredForUpdate(updateType);
}

void FrameworkBehaviour::RegisterForUpdate(UpdateType updateType) { wrapper_->RegisterForUpdate(updateType, this); }

void FrameworkBehaviour::UnregisterForUpdate(UpdateType updateType) {
  // Tested before the wrapper is touched, so during quit neither a missing wrapper nor an
  // unregistered type throws.
  if (isQuittingApplication_) return;
  wrapper_->UnregisterForUpdate(updateType);
}

TV_TYPE(FrameworkBehaviour, platform::Behaviour, "Tarvolin",
        TV_INTERFACES(IBehaviourEvents, IBehaviourWrapperEvents, IObjectWrapperEvents, IDebugLogType))
  TV_PROPERTY(isQuittingApplication, &FrameworkBehaviour::isQuittingApplication, nullptr)
  TV_METHOD(Reset)
TV_TYPE_END

}  // namespace tv::framework
