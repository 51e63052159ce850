/*
 * Runs posted tasks on worker threads that share two queues under one mutex. Post puts a task in
 * ready_, where a worker may take it, or in gated mode in pending_, where it stays until RunGated
 * or Shutdown moves it across. Workers sleep on workAvailable_ and signal idle_ once ready_ is
 * empty and no task is running, which is what RunGated and WaitIdle wait for. Those two and
 * Shutdown refuse to run on one of the pool's own workers.
 */
#include "platform/core/thread_pool.hpp"

#include <string>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"

namespace tv::platform {

namespace {
thread_local const ThreadPool* tCurrentPool = nullptr;

void RunReported(ThreadPool::Task& task) {
  try {
    // An exception leaving a thread's function would call std::terminate, so nothing may escape
    // from here.
    if (task) task();
  } catch (...) {
    try {
      Logger::Get().LogException(std::current_exception());
    } catch (...) {
      // A failing log handler must not end the worker either.
    }
  }
}
}  // namespace

ThreadPool::ThreadPool(std::size_t workers, ThreadPoolMode mode) : mode_(mode) {
  if (workers == 0)
    throw ArgumentOutOfRangeException(
        "Specified argument was out of the range of valid values. (Parameter 'workers')", "workers");
  workers_.reserve(workers);
  try {
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  } catch (...) {
    // The destructor does not run when the constructor throws, and destroying a joinable
    // std::thread ends the process, so the workers already started are joined here.
    Shutdown();
    throw;
  }
}

ThreadPool::~ThreadPool() { Shutdown(); }

bool ThreadPool::Post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    if (mode_ == ThreadPoolMode::Gated) {
      pending_.push_back(std::move(task));
      return true;
    }
    ready_.push_back(std::move(task));
  }
  workAvailable_.notify_one();
  return true;
}

std::size_t ThreadPool::RunGated() {
  RequireOutsideWorker("RunGated");
  if (mode_ != ThreadPoolMode::Gated) return 0;
  std::lock_guard gate(gateMutex_);
  std::unique_lock lock(mutex_);
  const std::size_t count = pending_.size();
  if (count == 0) return 0;
  for (auto& task : pending_) ready_.push_back(std::move(task));
  pending_.clear();
  workAvailable_.notify_all();
  // Waiting releases mutex_, so a batch of 3 whose tasks post 2 more leaves those 2 in pending_
  // and returns 3.
  idle_.wait(lock, [this] { return ready_.empty() && running_ == 0; });
  return count;
}

std::size_t ThreadPool::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void ThreadPool::WaitIdle() {
  RequireOutsideWorker("WaitIdle");
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return ready_.empty() && running_ == 0; });
}

void ThreadPool::Shutdown() {
  RequireOutsideWorker("Shutdown");
  std::lock_guard joiner(shutdownMutex_);
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      for (auto& task : pending_) ready_.push_back(std::move(task));
      pending_.clear();
    }
  }
  workAvailable_.notify_all();
  for (auto& worker : workers_)
    if (worker.joinable()) worker.join();
}

bool ThreadPool::IsWorkerThread() const noexcept { return tCurrentPool == this; }

void ThreadPool::RequireOutsideWorker(const char* operation) const {
  if (IsWorkerThread())
    throw InvalidOperationException(std::string(operation) + " cannot be called from a worker of the same pool.");
}

void ThreadPool::WorkerLoop() {
  tCurrentPool = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    workAvailable_.wait(lock, [this] { return !ready_.empty() || stopping_; });
    if (ready_.empty()) return;  // stopping and drained
    {
      Task task = std::move(ready_.front());
      ready_.pop_front();
      // Counted under the same lock as the pop, so the idle test cannot miss a task that has left
      // ready_ but not finished.
      ++running_;
      lock.unlock();
      RunReported(task);
    }  // the task's captures die before the lock is taken again
    lock.lock();
    --running_;
    if (ready_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace tv::platform
