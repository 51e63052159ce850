// Which thread is the main thread. Scene-graph and preference mutators guard
// themselves with MainThread::Assert(), which checks only in debug and
// sanitizer builds so release frames pay nothing.
#pragma once

#include <string_view>
#include <thread>

namespace tv::platform {

class MainThread {
 public:
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  static constexpr bool kChecksEnabled = true;
#else
  static constexpr bool kChecksEnabled = false;
#endif

  // The calling thread becomes the main thread.
  static void Set() noexcept;
  // Forgets the main thread (until the next Set).
  static void Clear() noexcept;
  // False when no main thread has been set.
  static bool IsMainThread() noexcept;
  static bool IsSet() noexcept;

  // When checks are enabled and a main thread is set, a call from any other
  // thread throws InvalidOperationException
  // "<operation> can only be called from the main thread."
  static void Assert(std::string_view operation = "This operation") {
    if constexpr (kChecksEnabled) {
      if (IsSet() && !IsMainThread()) Fail(operation);
    }
  }

 private:
  [[noreturn]] static void Fail(std::string_view operation);
};

}  // namespace tv::platform
