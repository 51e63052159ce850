#include "framework/execution/update_executor.hpp"

#include <utility>

#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/data_object.hpp"

namespace tv::framework {

// Executors come and go with every deferred action and registration, so
// their memory is pooled; otherwise this is FrameworkDataObject::CreateOwned.
std::shared_ptr<UpdateExecutor> UpdateExecutor::Create(std::shared_ptr<Callbacks> callbacks, UpdateType updateType) {
  if (!callbacks) throw ArgumentNullException("callbacks");
  std::shared_ptr<UpdateExecutor> executor =
      std::allocate_shared<UpdateExecutor>(execution_detail::PooledAllocator<UpdateExecutor>());
  platform::DataObject::NotifyLoaded(*executor);
  executor->SetCallbacks(callbacks);
  executor->callbacks_ = std::move(callbacks);
  executor->updateType_ = updateType;
  return executor;
}

std::shared_ptr<UpdateExecutor> UpdateExecutor::Create(UpdateDelegate updateDelegate, UpdateType updateType) {
  return Create(std::allocate_shared<Callbacks>(execution_detail::PooledAllocator<Callbacks>(),
                                                std::move(updateDelegate)),
                updateType);
}

void UpdateExecutor::BeginExecution(AsyncExecutionHost& host) {
  BaseExecutor::BeginExecution(host);
  running_ = callbacks_ ? callbacks_->onUpdate : UpdateDelegate();
  currentUpdateState_ = UpdateState::Updating;
  host.AddUpdateExecutor(*this, running_, updateType_);
}

void UpdateExecutor::EndExecution() {
  if (AsyncExecutionHost* host = executionHandler()) host->RemoveUpdateDelegate(PassHandler(), updateType_);
  BaseExecutor::EndExecution();
}

UpdateState UpdateExecutor::HandleUpdate() {
  CallScope scope(*this);
  const UpdateState state = running_();
  FinishPass(state);
  return state;
}

void UpdateExecutor::FinishPass(UpdateState state) {
  currentUpdateState_ = state;
  // A callback that cancelled its own executor has ended it already.
  if (state == UpdateState::Finished && IsExecuting()) OnComplete();
}

bool UpdateExecutor::Cancel() {
  if (!IsExecuting()) {
    throw InvalidOperationException("Cannot cancel an update-executor that isn't currently executing.");
  }
  OnCancel();
  return true;
}

void UpdateExecutor::Dispose() {
  if (IsExecuting()) Cancel();
  FrameworkDataObject::Dispose();
}

// The registry cannot close BaseExecutor`1 over a type while that type is
// being described, so the entry names the data-object base and the contract.
TV_TYPE(UpdateExecutor, FrameworkDataObject, "Tarvolin", TV_INTERFACES(IAsyncExecutor))
TV_TYPE_END

}  // namespace tv::framework
