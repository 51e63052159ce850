// Which thread is the main thread. Scene-graph and preference mutators guard
// themselves with MainThread::Assert(), which checks only in debug and
// sanitizer builds so release frames pay nothing.
#pragma once

#include <string_view>
#include <thread>

// g++ names a sanitizer build with a macro, clang++ through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TV_SANITIZED_BUILD_ 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TV_SANITIZED_BUILD_ 1
#endif
#endif

namespace tv::platform {

class MainThread {
 public:
#if !defined(NDEBUG) || defined(TV_SANITIZED_BUILD_)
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
