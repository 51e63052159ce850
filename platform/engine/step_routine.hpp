// Step routines: pull-style C++20 coroutines. The engine resumes them once per
// frame or when what they wait for is done; the framework can also drive one
// itself with Advance() and read what it yielded with Current().
//
//   StepRoutine Tile::ThrowAftertime(Vector3 position) {   // parameters by value only
//     co_yield WaitSeconds{0.4f};
//     ...
//   }
//   RoutineHandle h = StartRoutine(ThrowAftertime(pos));  // first step runs inside this call
//
// Yielding a StepRoutine that has not started runs it inline (its first step at
// once, the parent resumes when it ends); yielding the RoutineHandle of a
// routine already running waits for that routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {

class AsyncOperation;

struct NextFrame {};
struct WaitSeconds { float s; };       // game time: scaled by the time scale
struct WaitRealSeconds { float s; };   // real time since start-up
struct WaitEndOfFrame {};
struct WaitFixedStep {};
struct WaitUntil { std::function<bool()> done; };

namespace detail {
struct RoutineRecord;
}

// Handle of a routine started on a behaviour. Empty when the start was refused.
class RoutineHandle {
  TV_REFLECTABLE(RoutineHandle);

 public:
  RoutineHandle() = default;
  // Whether a routine was started at all.
  explicit operator bool() const { return id_ != 0; }
  // Started and neither ended nor stopped.
  bool IsRunning() const;
  uint64_t id() const { return id_; }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.id_ == b.id_; }

 private:
  friend class RoutineScheduler;
  RoutineHandle(std::weak_ptr<detail::RoutineRecord> record, uint64_t id) : record_(std::move(record)), id_(id) {}
  std::weak_ptr<detail::RoutineRecord> record_;
  uint64_t id_ = 0;
};

// Move-only owner of one coroutine frame.
class StepRoutine {
  TV_REFLECTABLE(StepRoutine);

 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  StepRoutine() = default;
  explicit StepRoutine(Handle h) : h_(h) {}
  StepRoutine(StepRoutine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  StepRoutine& operator=(StepRoutine&& other) noexcept;
  StepRoutine(const StepRoutine&) = delete;
  StepRoutine& operator=(const StepRoutine&) = delete;
  ~StepRoutine();

  // Runs to the next co_yield. False when the routine has ended (then or
  // before); an exception escaping the body is rethrown here and ends it.
  bool Advance();
  // What the last step yielded. Valid after Advance() returned true.
  auto& Current();
  // Holds a coroutine (a default-constructed or moved-from routine does not).
  bool IsValid() const { return bool(h_); }
  bool IsDone() const { return !h_ || h_.done(); }

 private:
  Handle h_{};
};

using Yield = std::variant<NextFrame, WaitSeconds, WaitRealSeconds, WaitEndOfFrame, WaitFixedStep, WaitUntil,
                           std::shared_ptr<AsyncOperation>, RoutineHandle, StepRoutine, Boxed>;

struct StepRoutine::promise_type {
  Yield current;
  std::exception_ptr error;

  StepRoutine get_return_object() { return StepRoutine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  // One overload per kind, so a derived operation or a routine is never taken
  // for a boxed value.
  std::suspend_always yield_value(std::nullptr_t) { return Set(NextFrame{}); }
  std::suspend_always yield_value(NextFrame v) { return Set(v); }
  std::suspend_always yield_value(WaitSeconds v) { return Set(v); }
  std::suspend_always yield_value(WaitRealSeconds v) { return Set(v); }
  std::suspend_always yield_value(WaitEndOfFrame v) { return Set(v); }
  std::suspend_always yield_value(WaitFixedStep v) { return Set(v); }
  std::suspend_always yield_value(WaitUntil v) { return Set(std::move(v)); }
  template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
  std::suspend_always yield_value(std::shared_ptr<Op> op) {
    return Set(std::shared_ptr<AsyncOperation>(std::move(op)));
  }
  std::suspend_always yield_value(RoutineHandle v) { return Set(std::move(v)); }
  std::suspend_always yield_value(StepRoutine v) { return Set(std::move(v)); }
  std::suspend_always yield_value(Boxed v) { return Set(std::move(v)); }
  // A plain value (`co_yield 0`) is boxed, and so waits one frame.
  template <class T>
    requires detail::ImplicitBoxable<std::remove_cvref_t<T>> || detail::CharPointer<std::decay_t<T>>
  std::suspend_always yield_value(T&& value) {
    return Set(Boxed(std::forward<T>(value)));
  }
  // Anything already a Yield (for forwarding what another routine yielded).
  std::suspend_always yield_value(Yield v) { return Set(std::move(v)); }

 private:
  template <class V>
  std::suspend_always Set(V&& v) {
    current = std::forward<V>(v);
    return {};
  }
};

inline auto& StepRoutine::Current() { return h_.promise().current; }

}  // namespace tv::platform
