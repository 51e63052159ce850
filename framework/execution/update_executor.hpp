// Runs one update callback at every pass of one update type until it answers
// Finished (the executor completes) or the executor is cancelled.
#pragma once

#include <memory>
#include <string>

#include "framework/execution/base_executor.hpp"
#include "framework/execution/block_pool.hpp"
#include "framework/execution/update_type.hpp"

namespace tv::framework {

// A profiling sample marker; the frame loop does not profile.
struct ProfilerMarker {
  const char* name = "UpdateExecutor";
};

class UpdateExecutor final : public BaseExecutor<UpdateExecutor> {
  TV_REFLECTABLE(UpdateExecutor);

 public:
  class Callbacks : public BaseExecutor<UpdateExecutor>::Callbacks {
   public:
    Callbacks() = default;
    explicit Callbacks(UpdateDelegate update) : onUpdate(std::move(update)) {}

    UpdateDelegate onUpdate;  // the callback to run
    ProfilerMarker profiler;
  };

  static std::shared_ptr<UpdateExecutor> Create(std::shared_ptr<Callbacks> callbacks, UpdateType updateType);
  static std::shared_ptr<UpdateExecutor> Create(UpdateDelegate updateDelegate, UpdateType updateType);

  UpdateType updateType() const { return updateType_; }
  UpdateState currentUpdateState() const { return currentUpdateState_; }
  const std::shared_ptr<Callbacks>& callbacks() const { return callbacks_; }

  // From the start of execution until the executor finishes or is cancelled.
  bool IsExecuting() const override { return HasExecutionHandler(); }
  // InvalidOperationException when not executing.
  bool Cancel() override;
  void Dispose() override;
  std::string debugInfo() const override { return DebugString(callbacks_ ? callbacks_->onUpdate : UpdateDelegate()); }

 protected:
  // Registers with the host (first called at the next pass of the type when
  // that type's pass is running). The callback that runs is the one the
  // callbacks hold at this moment.
  void BeginExecution(AsyncExecutionHost& host) override;
  void EndExecution() override;

 private:
  friend class FrameworkDataObject;
  friend class UpdateCollection;
  template <class>
  friend class execution_detail::PooledAllocator;
  UpdateExecutor() = default;

  // One pass's call: the running callback, then the executor's part.
  UpdateState HandleUpdate();
  // The executor's part of a pass once its callback answered `state`; the
  // update collection calls it only for a call that finished or ended the
  // executor, inside EnterCall/LeaveCall.
  void FinishPass(UpdateState state);
  // The identity of the registration: the executor and HandleUpdate. The
  // update collection calls the running callback itself and needs the
  // executor only when a call finishes or ends it.
  static UpdateDelegate PassHandlerOf(UpdateExecutor* executor) {
    return UpdateDelegate(executor, &UpdateExecutor::HandleUpdate);
  }
  UpdateDelegate PassHandler() { return PassHandlerOf(this); }

  // The callback to run, taken from the callbacks when execution begins (the
  // update collection keeps a copy beside the registration).
  UpdateDelegate running_;
  UpdateState currentUpdateState_ = UpdateState::Updating;
  UpdateType updateType_ = UpdateType::PerFrame;
  std::shared_ptr<Callbacks> callbacks_;
};

}  // namespace tv::framework
