// The ready-made operation value: four optional multicast callbacks, or
// forwarding to another operation.
//
//   DefaultAsynchronousOperation<> operation([&] { done = true; });
//   operation.failedAction += [&](const std::shared_ptr<IError>& error) { ... };
//   DefaultAsynchronousOperation<std::string> withData([](const std::string& text) { ... });
//
// A value: a copy shares the callbacks present when it was made, and callbacks
// added to either side afterwards do not reach the other. Adding and removing
// callbacks is safe from any thread (each list is swapped in by
// compare-and-swap); reporting happens on the owner's thread.
//
// Missing callbacks: a failure nobody handles goes to the error's Log(); an
// exception nobody handles is dropped; completion and cancellation are
// ignored. Whatever a callback throws reaches whoever reported the outcome.
#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/error_interface.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"

namespace tv::framework {

namespace async_detail {

template <class TData>
struct Completion {
  using Signature = void(const TData&);
};
template <>
struct Completion<void> {
  using Signature = void();
};

// Whether F can be the completion callback of an operation on TData.
template <class F, class TData>
inline constexpr bool kIsCompletion = std::is_invocable_v<std::decay_t<F>&, const TData&>;
template <class F>
inline constexpr bool kIsCompletion<F, void> = std::is_invocable_v<std::decay_t<F>&>;

template <class Operation>
void RequireTarget(const std::shared_ptr<Operation>& other) {
  if (!other) throw ArgumentNullException("other");
}

// The completion half: IAsynchronousOperation<TData>::OnComplete over one
// multicast callback.
template <class TData>
class CompletionCallbacks : public IAsynchronousOperation<TData> {
 public:
  platform::MulticastDelegate<typename Completion<TData>::Signature> completionAction;

  void OnComplete(const TData& data) override { completionAction.Invoke(data); }

 protected:
  void ForwardCompletion(std::shared_ptr<IAsynchronousOperation<TData>> other) {
    IAsynchronousOperation<TData>* key = other.get();
    completionAction += platform::Delegate<void(const TData&)>(
        key, [other = std::move(other)](const TData& data) { other->OnComplete(data); });
  }
};

template <>
class CompletionCallbacks<void> : public IAsynchronousOperation<> {
 public:
  platform::MulticastDelegate<void()> completionAction;

  void OnComplete() override { completionAction.Invoke(); }

 protected:
  void ForwardCompletion(std::shared_ptr<IAsynchronousOperation<>> other) {
    IAsynchronousOperation<>* key = other.get();
    completionAction += platform::Delegate<void()>(key, [other = std::move(other)] { other->OnComplete(); });
  }
};

// The failure half, shared by every completion kind.
class FailureCallbacks : public virtual IAsynchronousOperationFailure {
 public:
  platform::MulticastDelegate<void(const std::shared_ptr<IError>&)> failedAction;
  platform::MulticastDelegate<void(std::exception_ptr)> exceptionAction;
  platform::MulticastDelegate<void()> cancelAction;

  // The failure callback, or else error->Log().
  void OnFailed(const std::shared_ptr<IError>& error) override;
  // The exception callback, or else nothing: the exception is dropped.
  void OnException(std::exception_ptr exception) override;
  void OnCancel() override;

 protected:
  // Failure, exception and cancellation go to `other`.
  void ForwardFailure(const std::shared_ptr<IAsynchronousOperationFailure>& other);
};

}  // namespace async_detail

template <class TData = void>
class DefaultAsynchronousOperation final : public async_detail::CompletionCallbacks<TData>,
                                           public async_detail::FailureCallbacks {
 public:
  using CompletionSignature = typename async_detail::Completion<TData>::Signature;

  // Every callback empty.
  DefaultAsynchronousOperation() = default;

  // The completion callback only.
  template <class F>
    requires async_detail::kIsCompletion<F, TData>
  explicit DefaultAsynchronousOperation(F&& onCompletion) {
    this->completionAction += platform::Delegate<CompletionSignature>(std::forward<F>(onCompletion));
  }

  // All four reports forward to `other`, with the same arguments.
  explicit DefaultAsynchronousOperation(std::shared_ptr<IAsynchronousOperation<TData>> other) {
    async_detail::RequireTarget(other);
    ForwardFailure(other);
    this->ForwardCompletion(std::move(other));
  }

  // Completion goes to `onCompletion`; failure, exception and cancellation to `other`.
  template <class F>
    requires async_detail::kIsCompletion<F, TData>
  DefaultAsynchronousOperation(F&& onCompletion, const std::shared_ptr<IAsynchronousOperationFailure>& other) {
    async_detail::RequireTarget(other);
    this->completionAction += platform::Delegate<CompletionSignature>(std::forward<F>(onCompletion));
    ForwardFailure(other);
  }

  DefaultAsynchronousOperation(const DefaultAsynchronousOperation&) = default;
  DefaultAsynchronousOperation& operator=(const DefaultAsynchronousOperation&) = default;
};

}  // namespace tv::framework
