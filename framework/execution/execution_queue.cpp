#include "framework/execution/execution_queue.hpp"

#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/main_thread.hpp"

namespace tv::framework {

void ExecutionQueue::Enqueue(std::shared_ptr<IExecutable> execution) {
  {
    std::lock_guard lock(mutex_);
    if (!shutdown_) {
      if (execution) executionQueue_.push_back(std::move(execution));
      return;
    }
  }
  throw InvalidOperationException(std::string(kShutdownMessage));
}

void ExecutionQueue::Remove(const std::shared_ptr<IExecutable>& execution) {
  if (!execution) return;
  std::lock_guard lock(mutex_);
  if (!shutdown_) removedSet_.insert(execution);
}

void ExecutionQueue::Process() {
  platform::MainThread::Assert("ExecutionQueue.Process");
  if (running_) {
    // Called from an item of the running batch, whose buffers are in use: this
    // rare nested batch gets buffers of its own.
    Items batch;
    Marks removed;
    {
      std::lock_guard lock(mutex_);
      if (shutdown_ || executionQueue_.empty()) return;
      batch.swap(executionQueue_);
      removed.swap(removedSet_);
    }
    Run(batch, removed);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (shutdown_ || executionQueue_.empty()) return;
    // Both spare buffers are empty and keep their capacity from earlier batches.
    executionQueue_.swap(batch_);
    removedSet_.swap(batchRemoved_);
  }
  running_ = true;
  Run(batch_, batchRemoved_);
  // Items are released here; a destructor may queue more work.
  batch_.clear();
  batchRemoved_.clear();
  running_ = false;
}

void ExecutionQueue::Run(const Items& batch, const Marks& removed) {
  const bool anyRemoved = !removed.empty();
  for (const std::shared_ptr<IExecutable>& item : batch) {
    if (anyRemoved && removed.contains(item)) continue;
    try {
      item->Execute();
    } catch (...) {
      // A failing item must not cost the rest of the batch; nobody is left to tell.
    }
  }
}

void ExecutionQueue::Shutdown() {
  Items dropped;
  Marks droppedMarks;
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    dropped.swap(executionQueue_);
    droppedMarks.swap(removedSet_);
  }
  // The dropped items die here, outside the lock.
}

bool ExecutionQueue::IsShutdown() const {
  std::lock_guard lock(mutex_);
  return shutdown_;
}

}  // namespace tv::framework
