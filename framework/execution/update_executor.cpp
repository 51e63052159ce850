#include "framework/execution/update_executor.hpp"

namespace tv::framework {

std::shared_ptr<UpdateExecutor> UpdateExecutor::Create(std::shared_ptr<Callbacks> callbacks, UpdateType updateType) {
  if (!callbacks) throw ArgumentNullException("callbacks");
  std::shared_ptr<UpdateExecutor> executor = FrameworkDataObject::CreateOwned<UpdateExecutor>();
  executor->SetCallbacks(callbacks);
  executor->callbacks_ = std::move(callbacks);
  executor->updateType_ = updateType;
  return executor;
}

std::shared_ptr<UpdateExecutor> UpdateExecutor::Create(UpdateDelegate updateDelegate, UpdateType updateType) {
  return Create(std::make_shared<Callbacks>(std::move(updateDelegate)), updateType);
}

void UpdateExecutor::BeginExecution(AsyncExecutionHost& host) {
  BaseExecutor::BeginExecution(host);
  running_ = callbacks_->onUpdate;
  currentUpdateState_ = UpdateState::Updating;
  host.AddUpdateDelegate(PassHandler(), updateType_);
}

void UpdateExecutor::EndExecution() {
  if (AsyncExecutionHost* host = executionHandler()) host->RemoveUpdateDelegate(PassHandler(), updateType_);
  BaseExecutor::EndExecution();
}

UpdateState UpdateExecutor::HandleUpdate() {
  CallScope scope(*this);
  const UpdateState state = running_();
  currentUpdateState_ = state;
  // A callback that cancelled its own executor has ended it already.
  if (state == UpdateState::Finished && IsExecuting()) OnComplete();
  return state;
}

bool UpdateExecutor::Cancel() {
  if (!IsExecuting()) throw InvalidOperationException("Cannot cancel an update-executor that isn't currently executing.");
  OnCancel();
  return true;
}

void UpdateExecutor::Dispose() {
  if (IsExecuting()) Cancel();
  FrameworkDataObject::Dispose();
}

}  // namespace tv::framework
