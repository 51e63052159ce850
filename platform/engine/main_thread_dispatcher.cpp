/*
 * Holds posted deliveries in a locked queue stamped with the frame they fall due, and Pump moves
 * the due ones aside and runs them without the lock.
 */
#include "platform/engine/main_thread_dispatcher.hpp"

namespace tv::platform {

void MainThreadDispatcher::Post(Delivery delivery, uint32_t delayFrames) {
  std::lock_guard g(lock_);
  // With frame_ at 10, no delay gives frame 11 and a delay of 2 gives 13.
  queue_.push_back({frame_ + 1 + delayFrames, std::move(delivery)});
}

std::size_t MainThreadDispatcher::PendingCount() const {
  std::lock_guard g(lock_);
  return queue_.size();
}

void MainThreadDispatcher::SetCurrentFrame(uint64_t frame) {
  std::lock_guard g(lock_);
  frame_ = frame;
}

void MainThreadDispatcher::Pump(uint64_t frame, const std::function<void(std::exception_ptr)>& onError) {
  {
    std::lock_guard g(lock_);
    // Take the due entries out in order; keep the rest (also in order).
    std::size_t keep = 0;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      if (queue_[i].dueFrame <= frame) {
        running_.push_back(std::move(queue_[i]));
      } else {
        if (keep != i) queue_[keep] = std::move(queue_[i]);
        ++keep;
      }
    }
    queue_.resize(keep);
  }
  // The lock is released by now, so a delivery can call Post without deadlocking on the
  // non-recursive mutex.
  for (auto& e : running_) {
    try {
      e.run();
    } catch (...) {
      onError(std::current_exception());
    }
  }
  running_.clear();
}

void MainThreadDispatcher::Clear() {
  std::lock_guard g(lock_);
  queue_.clear();
}

}  // namespace tv::platform
