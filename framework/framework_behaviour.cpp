/*
 * Owns the wrapper that holds a behaviour's update registrations and asynchronous executors, and
 * forwards calls to it. The wrapper lives from OnCreate to OnDestroy. Outside that span
 * registering or asking for the executors throws, whereas Reset does nothing and the registration
 * query answers false.
 */
#include "framework/framework_behaviour.hpp"

#include "framework/engine_report.hpp"
#include "framework/object_wrapper.hpp"

namespace tv::framework {


FrameworkBehaviour::FrameworkBehaviour() = default;

FrameworkBehaviour::~FrameworkBehaviour() {
  // Freed without its destruction hook (a killed process): the executors
  // still point at this object.
  if (wrapper_) {
    try {
      DisposeWrapper();
    } catch (...) {
      // An exception leaving a destructor would end the program, so it is reported instead.
      ReportToEngine(std::current_exception(), nullptr);
    }
  }
}

BehaviourWrapper<FrameworkBehaviour>& FrameworkBehaviour::Wrapper() const {
  if (!wrapper_) wrapper_detail::ThrowNoWrapper();
  return *wrapper_;
}

void FrameworkBehaviour::DisposeWrapper() {
  if (!wrapper_) return;
  // The wrapper is still reachable through Wrapper() while it is being disposed of; the pointer is
  // cleared only afterwards.
  wrapper_->Dispose();
  wrapper_.reset();
}

void FrameworkBehaviour::OnCreate() { wrapper_ = std::make_unique<BehaviourWrapper<FrameworkBehaviour>>(this); }

void FrameworkBehaviour::Reset() {
  if (wrapper_) wrapper_->Reset();
}

void FrameworkBehaviour::OnDestroy() { DisposeWrapper(); }

void FrameworkBehaviour::OnApplicationQuit() { isQuittingApplication_ = true; }

// A class that registers for a kind of update has to override the matching hook, as these base
// versions only throw.
UpdateState FrameworkBehaviour::OnUpdate() { wrapper_detail::ThrowBaseHook(); }
UpdateState FrameworkBehaviour::OnLateFrame() { wrapper_detail::ThrowBaseHook(); }
UpdateState FrameworkBehaviour::OnFixedStep() { wrapper_detail::ThrowBaseHook(); }

AsyncExecutorCollection& FrameworkBehaviour::GetAsynchronousExecutors() { return Wrapper().AsynchronousExecutors(); }

bool FrameworkBehaviour::IsRegisteredForUpdate(UpdateType updateType) const {
  return wrapper_ && wrapper_->IsRegisteredForUpdate(updateType);
}

void FrameworkBehaviour::RegisterForUpdate(UpdateType updateType) { Wrapper().RegisterForUpdate(updateType, this); }

void FrameworkBehaviour::UnregisterForUpdate(UpdateType updateType) {
  // Returning before Wrapper() matters during shutdown: the wrapper may be gone already, and the
  // call would then throw.
  if (isQuittingApplication_) return;
  Wrapper().UnregisterForUpdate(updateType);
}

}  // namespace tv::framework
