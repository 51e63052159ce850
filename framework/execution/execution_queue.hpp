// The main-thread queue: any thread queues work, the main thread runs it in
// batches, one batch per frame.
//
// Process takes everything queued since the previous batch (the items and the
// removal marks made meanwhile) under the lock, releases the lock and runs the
// items in the order their Enqueue calls took the lock. Work queued while a
// batch runs, also by its own items, waits for the next batch. An item that
// throws is dropped without a report and the batch goes on.
//
// Items are identified by reference: the same object queued twice runs twice,
// and a removal mark skips every copy of it in the batch the mark belongs to.
//
// One lock guards the pending items and marks for the queue's whole life; it is
// held for one append or one swap, never while items run. Once warm, a batch
// reuses its buffers, and a frame with nothing queued allocates nothing.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/execution/executable.hpp"

namespace tv::framework {

class ExecutionQueue {
 public:
  static constexpr std::string_view kShutdownMessage =
      "Execution Queue has been shutdown and will no longer process the queue";

  ExecutionQueue() = default;
  ExecutionQueue(const ExecutionQueue&) = delete;
  ExecutionQueue& operator=(const ExecutionQueue&) = delete;

  // Any thread. Appends the item (a null item is ignored). After Shutdown it
  // throws InvalidOperationException(kShutdownMessage) and queues nothing.
  // Callers on worker or SDK threads must catch it there: an exception that
  // escapes a thread's function ends the process.
  void Enqueue(std::shared_ptr<IExecutable> execution);
  // Any thread. Marks the item to be skipped in the batch that Process takes
  // next: before that batch is taken the mark skips the item in it; made while a
  // batch runs, it does not stop that batch's item and waits for the next batch;
  // frames with nothing queued keep it. Does nothing after Shutdown.
  void Remove(const std::shared_ptr<IExecutable>& execution);
  // Main thread, once per frame: runs one batch (see above).
  void Process();
  // Drops the pending items unrun; from then on Enqueue throws and Process and
  // Remove do nothing. There is no way back.
  void Shutdown();
  bool IsShutdown() const;

 private:
  using Items = std::vector<std::shared_ptr<IExecutable>>;
  using Marks = std::unordered_set<std::shared_ptr<IExecutable>>;

  static void Run(const Items& batch, const Marks& removed);

  mutable std::mutex mutex_;
  // Guarded by mutex_.
  bool shutdown_ = false;
  Items executionQueue_;
  Marks removedSet_;
  // Main thread only: the batch being run, swapped with the pending buffers.
  Items batch_;
  Marks batchRemoved_;
  bool running_ = false;
};

}  // namespace tv::framework
