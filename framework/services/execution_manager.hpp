// The main-thread queue as a manager: any thread queues work, and once per
// frame, in the manager component's per-frame callback, the work queued since
// the previous frame runs in the order it was queued (ExecutionQueue has the
// rules). After the manager shuts down, queuing raises
// InvalidOperationException "Execution Queue has been shutdown and will no
// longer process the queue"; callers on other threads must catch it there.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "framework/execution/executable.hpp"
#include "framework/execution/execution_queue.hpp"
#include "framework/managers/manager.hpp"

namespace tv::framework {

class ExecutionManager : public Manager {
  TV_REFLECTABLE(ExecutionManager);

 public:
  template <class... TValues>
  using ExecutableAction = framework::ExecutableAction<TValues...>;

  ExecutionManager() = default;

  // Any thread.
  void EnqueueExecution(std::shared_ptr<IExecutable> execution) { executionQueue_.Enqueue(std::move(execution)); }
  void EnqueueExecution(std::function<void()> executionAction) {
    EnqueueExecution(MakeExecutableAction(std::move(executionAction)));
  }
  // The values are captured now; the action gets them on the main thread.
  template <class TValue, class F>
  void EnqueueExecution(TValue&& value, F&& executionAction) {
    EnqueueExecution(MakeExecutableAction(std::forward<TValue>(value), std::forward<F>(executionAction)));
  }
  template <class TFirstValue, class TSecondValue, class F>
  void EnqueueExecution(TFirstValue&& firstValue, TSecondValue&& secondValue, F&& executionAction) {
    EnqueueExecution(MakeExecutableAction(std::forward<TFirstValue>(firstValue),
                                          std::forward<TSecondValue>(secondValue),
                                          std::forward<F>(executionAction)));
  }
  // Any thread. Marks a queued item to be skipped (ExecutionQueue::Remove).
  void RemoveExecution(const std::shared_ptr<IExecutable>& execution) { executionQueue_.Remove(execution); }

  ExecutionQueue& executionQueue() { return executionQueue_; }

 protected:
  void Tick() override { executionQueue_.Process(); }
  // Shuts the queue down (pending work is dropped unrun), then the manager shutdown.
  void OnShutdown() override;

 private:
  ExecutionQueue executionQueue_;
};

}  // namespace tv::framework
