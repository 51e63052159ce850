// Work items of the main-thread queue. ExecutableAction<> wraps a callback,
// ExecutableAction<TValue> a callback and the value it is called with,
// ExecutableAction<TFirstValue, TSecondValue> a callback and two values. The
// values are captured when the item is made; items are immutable afterwards.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tv::framework {

class IExecutable {
 public:
  virtual ~IExecutable() = default;
  virtual void Execute() = 0;
};

template <class... TValues>
class ExecutableAction;

template <>
class ExecutableAction<> final : public IExecutable {
 public:
  using ActionType = std::function<void()>;
  explicit ExecutableAction(ActionType action) : action_(std::move(action)) {}
  // An empty action throws std::bad_function_call (the queue drops it).
  void Execute() override { action_(); }
  const ActionType& Action() const noexcept { return action_; }

 private:
  const ActionType action_;
};

template <class TValue>
class ExecutableAction<TValue> final : public IExecutable {
 public:
  using ActionType = std::function<void(const TValue&)>;
  ExecutableAction(TValue value, ActionType action) : value_(std::move(value)), action_(std::move(action)) {}
  void Execute() override { action_(value_); }
  const TValue& Value() const noexcept { return value_; }
  const ActionType& Action() const noexcept { return action_; }

 private:
  const TValue value_;
  const ActionType action_;
};

template <class TFirstValue, class TSecondValue>
class ExecutableAction<TFirstValue, TSecondValue> final : public IExecutable {
 public:
  using ActionType = std::function<void(const TFirstValue&, const TSecondValue&)>;
  ExecutableAction(TFirstValue firstValue, TSecondValue secondValue, ActionType action)
      : firstValue_(std::move(firstValue)), secondValue_(std::move(secondValue)), action_(std::move(action)) {}
  void Execute() override { action_(firstValue_, secondValue_); }
  const TFirstValue& FirstValue() const noexcept { return firstValue_; }
  const TSecondValue& SecondValue() const noexcept { return secondValue_; }
  const ActionType& Action() const noexcept { return action_; }

 private:
  const TFirstValue firstValue_;
  const TSecondValue secondValue_;
  const ActionType action_;
};

// Items ready to queue; keep the pointer to withdraw the item with Remove.
inline std::shared_ptr<ExecutableAction<>> MakeExecutableAction(std::function<void()> action) {
  return std::make_shared<ExecutableAction<>>(std::move(action));
}

template <class TValue, class F>
std::shared_ptr<ExecutableAction<std::decay_t<TValue>>> MakeExecutableAction(TValue&& value, F&& action) {
  return std::make_shared<ExecutableAction<std::decay_t<TValue>>>(std::forward<TValue>(value),
                                                                  std::forward<F>(action));
}

template <class TFirstValue, class TSecondValue, class F>
std::shared_ptr<ExecutableAction<std::decay_t<TFirstValue>, std::decay_t<TSecondValue>>> MakeExecutableAction(
    TFirstValue&& firstValue, TSecondValue&& secondValue, F&& action) {
  return std::make_shared<ExecutableAction<std::decay_t<TFirstValue>, std::decay_t<TSecondValue>>>(
      std::forward<TFirstValue>(firstValue), std::forward<TSecondValue>(secondValue), std::forward<F>(action));
}

}  // namespace tv::framework
