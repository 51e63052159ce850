// A shared_ptr slot that threads may load, store and compare-and-swap.
//
// Stands in for std::atomic<std::shared_ptr<T>>: the g++ 12 library's load()
// releases its internal lock with relaxed ordering, a data race that the
// thread sanitizer rightly reports. This one guards the slot with a small spin
// lock taken with acquire and released with release ordering; the section it
// guards is a pointer copy, and no operation allocates. Old values are
// released outside the lock, so a deleter may touch the slot again.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace tv::platform {

template <class T>
class AtomicSharedPtr {
 public:
  AtomicSharedPtr() noexcept = default;
  explicit AtomicSharedPtr(std::shared_ptr<T> value) noexcept : value_(std::move(value)) {}
  AtomicSharedPtr(const AtomicSharedPtr&) = delete;
  AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

  std::shared_ptr<T> load() const noexcept {
    Guard guard(*this);
    return value_;
  }

  // Cheaper than load() when only emptiness is wanted: no reference taken.
  bool is_null() const noexcept {
    Guard guard(*this);
    return value_ == nullptr;
  }

  void store(std::shared_ptr<T> value) noexcept {
    {
      Guard guard(*this);
      value_.swap(value);
    }
  }  // the old value dies here, outside the lock

  // Replaces the value with `desired` when it still is `expected` (same
  // pointer); otherwise loads the current value into `expected`.
  bool compare_exchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) noexcept {
    std::shared_ptr<T> previous;
    {
      Guard guard(*this);
      if (value_ == expected) {
        previous = std::exchange(value_, std::move(desired));
        return true;
      }
      previous = std::exchange(expected, value_);
    }
    return false;
  }

 private:
  class Guard {
   public:
    explicit Guard(const AtomicSharedPtr& owner) noexcept : flag_(owner.locked_) {
      for (int spins = 0; flag_.exchange(true, std::memory_order_acquire); ++spins) {
        while (flag_.load(std::memory_order_relaxed)) {
          if (++spins > 64) std::this_thread::yield();
        }
      }
    }
    ~Guard() { flag_.store(false, std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic<bool>& flag_;
  };

  mutable std::atomic<bool> locked_{false};
  std::shared_ptr<T> value_;
};

}  // namespace tv::platform
