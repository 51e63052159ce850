/*
 * Runs a step routine on a host inside a flattening coroutine whose normal end reports completion.
 * BeginExecution hands that coroutine to the host, and its first step signals back through
 * startFailure_ and the host reference, which decide whether the engine's handle is kept. Holding
 * that handle is what counts as executing, until EndExecution clears it.
 */
#include "framework/execution/coroutine_executor.hpp"

#include <utility>

#include "framework/execution/coroutine_wrapper.hpp"

namespace tv::framework {

using platform::RoutineHandle;
using platform::StepRoutine;

std::shared_ptr<CoroutineExecutor> CoroutineExecutor::Create(StepRoutine enumerator,
                                                             std::shared_ptr<Callbacks> callbacks) {
  std::shared_ptr<CoroutineExecutor> executor = FrameworkDataObject::CreateOwned<CoroutineExecutor>();
  // SetCallbacks throws on null, so a missing argument becomes an empty set.
  executor->SetCallbacks(callbacks ? std::move(callbacks) : std::make_shared<Callbacks>());
  executor->initialEnumerator_ = std::move(enumerator);
  return executor;
}

// The routine the engine runs. The frame holds the executor, so it lives as
// long as its routine.
StepRoutine CoroutineExecutor::Flatten(std::shared_ptr<CoroutineExecutor> self, StepRoutine routine) {
  CoroutineWrapper stack(std::move(routine));
  for (;;) {
    std::optional<platform::Yield> wait;
    if (self->starting_) {
      // A failing first step is a failed start: it is reported by the
      // executor, not by the engine.
      bool failed = false;
      try {
        wait = stack.Advance();
      } catch (...) {
        self->startFailure_ = std::current_exception();
        failed = true;
      }
      if (failed) co_return;
    } else {
      wait = stack.Advance();
    }
    // Must come before the look at wait: Advance returns nothing both for a one-frame wait and for
    // the end.
    if (stack.isFinished()) break;
    if (wait) {
      co_yield std::move(*wait);
    } else {
      co_yield platform::NextFrame{};
    }
  }
  self->OnComplete();
}

void CoroutineExecutor::BeginExecution(AsyncExecutionHost& host) {
  RoutineHandle handle;
  try {
    StepRoutine flattening = Flatten(SharedSelf(), std::move(initialEnumerator_));
    // The host is set before the start, since a routine that ends in its first step clears it
    // again, and HasExecutionHandler below reads that as completed.
    BaseExecutor::BeginExecution(host);
    starting_ = true;
    handle = host.CreateCoroutineForExecutor(std::move(flattening), SharedSelf());
    starting_ = false;
    if (!handle && !startFailure_) {
      throw InvalidOperationException("The routine could not be started because the object '" + host.name() +
                                      "' is inactive.");
    }
  } catch (...) {
    starting_ = false;
    // An exception from the first step takes precedence over whatever the start itself threw.
    if (!startFailure_) startFailure_ = std::current_exception();
  }
  if (startFailure_) {
    OnException(std::exchange(startFailure_, nullptr));
    return;
  }
  // Ended in its first step: completed already.
  if (!HasExecutionHandler()) return;
  engineRoutine_ = handle;
}

void CoroutineExecutor::EndExecution() {
  // Needs the host, so it runs before the base class drops it.
  if (AsyncExecutionHost* host = executionHandler()) host->CancelCoroutineExecutor(SharedSelf());
  BaseExecutor::EndExecution();
  engineRoutine_ = RoutineHandle();
}

bool CoroutineExecutor::Cancel() {
  // Also throws during the first step, when BeginExecution has not stored the handle yet.
  if (!IsExecuting()) throw InvalidOperationException("Cannot cancel a coroutine that isn't currently executing.");
  OnCancel();
  engineRoutine_ = RoutineHandle();
  return true;
}

void CoroutineExecutor::Dispose() {
  // Cancel throws on an idle executor, hence the test.
  if (IsExecuting()) Cancel();
  FrameworkDataObject::Dispose();
}

}  // namespace tv::framework
