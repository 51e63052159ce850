// A fixed set of worker threads.
//
// Gated mode keeps the frame loop deterministic: a posted task waits until
// the next RunGated() call (the frame driver makes it at the start of a
// frame), which hands every task posted before it to the workers and returns
// once they have all finished. A task posted while a batch runs (by a task of
// that batch, say) waits for the next call. With one worker, a batch runs in
// the order posted.
//
// Free-running mode runs a task as soon as a worker is free (the window app).
//
// A task that throws is reported to the process logger as an exception and
// the worker goes on. Shutdown (also from the destructor) lets every task
// posted so far run, gated ones included, then joins the workers; later posts
// are refused.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tv::platform {

enum class ThreadPoolMode { Gated, FreeRunning };

class ThreadPool {
 public:
  using Task = std::function<void()>;

  // At least one worker (ArgumentOutOfRangeException otherwise).
  explicit ThreadPool(std::size_t workers, ThreadPoolMode mode = ThreadPoolMode::Gated);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  ThreadPoolMode Mode() const noexcept { return mode_; }
  std::size_t WorkerCount() const noexcept { return workers_.size(); }

  // Queues a task from any thread. False, and the task is dropped, once the
  // pool has begun to shut down. An empty task is accepted and does nothing.
  bool Post(Task task);

  // Gated mode: runs the batch of tasks posted before this call on the workers
  // and waits for all of them; returns how many ran. Free-running mode: 0 at
  // once. Calling it from one of this pool's workers would wait for itself and
  // throws InvalidOperationException.
  std::size_t RunGated();

  // Tasks waiting for the next gated batch.
  std::size_t PendingCount() const;

  // Waits until no task is queued for the workers or running. In gated mode
  // the tasks waiting for a batch do not count.
  void WaitIdle();

  // See above. Idempotent; throws InvalidOperationException from a worker.
  void Shutdown();

  // Whether the calling thread is one of this pool's workers.
  bool IsWorkerThread() const noexcept;

 private:
  void WorkerLoop();
  void RequireOutsideWorker(const char* operation) const;

  const ThreadPoolMode mode_;
  mutable std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable idle_;
  std::deque<Task> pending_;  // gated: waiting for the next batch
  std::deque<Task> ready_;    // may be taken by a worker
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::mutex gateMutex_;      // one gated batch at a time
  std::mutex shutdownMutex_;  // one joiner
  std::vector<std::thread> workers_;
};

}  // namespace tv::platform
