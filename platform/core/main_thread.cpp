/*
 * Keeps the main thread's id in one process-wide atomic, where a default-constructed id means that
 * no main thread is set. Set and Clear store with release and the queries load with acquire, so
 * threads can ask without a lock.
 */
#include "platform/core/main_thread.hpp"

#include <atomic>
#include <string>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {
std::atomic<std::thread::id>& MainId() {
  static std::atomic<std::thread::id> id{};
  return id;
}
}  // namespace

void MainThread::Set() noexcept { MainId().store(std::this_thread::get_id(), std::memory_order_release); }

void MainThread::Clear() noexcept { MainId().store(std::thread::id{}, std::memory_order_release); }

bool MainThread::IsSet() noexcept { return MainId().load(std::memory_order_acquire) != std::thread::id{}; }

bool MainThread::IsMainThread() noexcept {
  // A single load serves both tests, so a concurrent Set or Clear cannot change the id between
  // them.
  const std::thread::id id = MainId().load(std::memory_order_acquire);
  return id != std::thread::id{} && id == std::this_thread::get_id();
}

void MainThread::Fail(std::string_view operation) {
  throw InvalidOperationException(std::string(operation) + " can only be called from the main thread.");
}

}  // namespace tv::platform
