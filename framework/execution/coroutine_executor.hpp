// Runs a step routine on the host through the engine, flattening nested
// routines, and completes when the routine has ended.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "framework/execution/base_executor.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::framework {

class CoroutineExecutor final : public BaseExecutor<CoroutineExecutor> {
  TV_REFLECTABLE(CoroutineExecutor);

 public:
  static std::shared_ptr<CoroutineExecutor> Create(platform::StepRoutine enumerator,
                                                   std::shared_ptr<Callbacks> callbacks = nullptr);

  const std::shared_ptr<Callbacks>& callbacks() const { return baseCallbacks(); }
  // The engine's handle of the running routine; empty when not running.
  const platform::RoutineHandle& engineRoutine() const { return engineRoutine_; }

  bool IsExecuting() const override { return static_cast<bool>(engineRoutine_); }
  // InvalidOperationException when not executing.
  bool Cancel() override;
  void Dispose() override;
  std::string debugInfo() const override { return "[StepRoutine]"; }

 protected:
  // Starts the flattening routine on the host. A routine that ends in its
  // first step completes inside this call; one whose start fails (its first
  // step throws, or the host refuses it) reports through OnException. Either
  // way the executor keeps no handle and the host records nothing.
  void BeginExecution(AsyncExecutionHost& host) override;
  void EndExecution() override;

 private:
  friend class FrameworkDataObject;
  CoroutineExecutor() = default;

  static platform::StepRoutine Flatten(std::shared_ptr<CoroutineExecutor> self, platform::StepRoutine routine);

  platform::StepRoutine initialEnumerator_;
  platform::RoutineHandle engineRoutine_;
  std::exception_ptr startFailure_;
  bool starting_ = false;
};

}  // namespace tv::framework
